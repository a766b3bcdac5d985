/*
 * Fallback back end for when no account database library is installed: it never loads or connects,
 * has no domain table, and reports kAccountDbLibraryError.
 */
#include "store/account_db_library.h"

namespace corvanta {

bool AbsentAccountDbLibrary::Load(std::string_view) {
  return false;
}

bool AbsentAccountDbLibrary::IsAvailable() const {
  return false;
}

bool AbsentAccountDbLibrary::Connect(std::string_view) {
  return false;
}

std::optional<std::vector<DomainListEntry>> AbsentAccountDbLibrary::GetDomains() {
  return std::nullopt;
}

std::string AbsentAccountDbLibrary::LastError() {
  return std::string(kAccountDbLibraryError);
}

}  // namespace corvanta
