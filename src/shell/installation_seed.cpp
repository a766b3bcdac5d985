/*
 * Finds where the shipped data lives and copies it into an installation without overwriting
 * anything. LocateProgramLayout picks the source folders, then SeedInstallation and
 * InstallExamples copy only the files the target lacks, reporting filesystem failures as Status
 * errors.
 */
#include "shell/installation_seed.h"

#include <filesystem>
#include <system_error>

namespace corvanta {

namespace fs = std::filesystem;

Status SeedInstallation(const std::string& shipped_xml, const std::string& home) {
  std::error_code error;
  const fs::path target = fs::path(home) / "xml";
  // An existing "menu.xml" marks an installation as already seeded, so nothing else is checked or
  // copied.
  if (fs::exists(target / "menu.xml", error)) return Status::Ok();
  if (!fs::is_directory(shipped_xml, error))
    return Status::Error("no installation data beside the program in " + shipped_xml);
  // Running with the program folder as home makes source and target the same folder, and copying
  // it onto itself is skipped.
  if (fs::equivalent(shipped_xml, target, error)) return Status::Ok();
  fs::create_directories(target, error);
  if (error) return Status::Error("cannot create " + target.string() + ": " + error.message());
  // The walk stops at the first error from iteration, relative paths, folder creation or copying,
  // and that error is returned below.
  for (auto it = fs::recursive_directory_iterator(shipped_xml, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path relative = fs::relative(it->path(), shipped_xml, error);
    if (error) break;
    const fs::path destination = target / relative;
    if (it->is_directory(error)) {
      fs::create_directories(destination, error);
    } else if (!fs::exists(destination, error)) {
      fs::copy_file(it->path(), destination, error);
    }
  }
  if (error) return Status::Error("cannot seed " + target.string() + ": " + error.message());
  return Status::Ok();
}

InstalledLayout BuiltInstalledLayout() {
  return {CORVANTA_INSTALLED_DATA_DIR, CORVANTA_INSTALLED_LIBRARY_DIR, CORVANTA_INSTALLED_HOME};
}

ProgramLayout LocateProgramLayout(const std::string& program_dir,
                                  const InstalledLayout& installed) {
  std::error_code error;
  const fs::path program(program_dir);
  const fs::path data = (program / installed.data_from_program).lexically_normal();
  // Example: program "/usr/bin" with "../share/corvanta" gives "/usr/share/corvanta/xml" once
  // normalized; a program folder holding its own "xml" folder always wins.
  if (!fs::is_directory(program / "xml", error) && fs::is_directory(data / "xml", error)) {
    return {(data / "xml").string(),
            (program / installed.library_from_program).lexically_normal().string(),
            installed.system_home};
  }
  return {(program / "xml").string(), program_dir, program_dir};
}

Status InstallExamples(const std::string& shipped_xml, const std::string& home) {
  std::error_code error;
  const fs::path source = fs::path(shipped_xml).parent_path() / "examples";
  const fs::path target = fs::path(home) / "examples";
  if (!fs::is_directory(source, error))
    return Status::Error("no example files beside the program in " + source.string());
  fs::create_directories(target, error);
  for (auto it = fs::directory_iterator(source, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    const fs::path destination = target / it->path().filename();
    // Only regular files lying directly in "examples" are copied; sub-folders are not walked and
    // existing files are kept.
    if (it->is_regular_file(error) && !fs::exists(destination, error))
      fs::copy_file(it->path(), destination, error);
  }
  if (error) return Status::Error("cannot install " + target.string() + ": " + error.message());
  return Status::Ok();
}

}  // namespace corvanta
