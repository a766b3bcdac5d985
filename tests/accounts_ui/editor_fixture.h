#pragma once
// The text editor's tests: a console environment on a private installation
// with the example files installed, and operations that work locally or,
// after LogOnRemote, against an admind started by the test.

#include <QApplication>
#include <QPointer>
#include <memory>

#include "accounts/ui/text_buffer_edit.h"
#include "accounts/ui/text_editor.h"
#include "admind/admind_test_support.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell_ui/console_fixture.h"

namespace corvanta::testing {

class EditorFixture : public ConsoleFixture {
 protected:
  EditorFixture() {
    const Status installed = InstallExamples(CORVANTA_DATA_XML, home.Native());
    EXPECT_TRUE(installed.ok()) << installed.message();
    env = Environment(local.source);
    env.operations = &local.operations;
  }

  // Remote mode: the server's installation edited through the link; the
  // console's own folders encode the paths.
  void LogOnRemote() {
    server = std::make_unique<AdmindServer>();
    console = std::make_unique<ConsoleSide>();
    ASSERT_TRUE(console->LogOn(server->Port()));
    remote = std::make_unique<Operations>(console->link, console->installation->store,
                                          console->installation->channel, local.messages);
    remote->SetRemoteMode(true);
    env.layout = &console->installation->layout;
    // The examples lie beside the console, not on the server.
    const Status installed =
        InstallExamples(CORVANTA_DATA_XML, NativePath(env.layout->Paths.ProgramDir));
    EXPECT_TRUE(installed.ok()) << installed.message();
    env.operations = remote.get();
  }
  std::string ServerConfig() { return server->Installation().layout.Paths.ConfigDir; }
  void ServerWrite(const std::string& name, std::string_view data) {
    ASSERT_TRUE(EnsureFolder(ServerConfig()));
    ASSERT_TRUE(WriteFileAtomic(ServerConfig() + name, data).ok());
  }
  std::string ConsoleConfig() { return env.layout->Paths.ConfigDir; }

  TEditForm* Open(std::string_view path, std::string_view example = {},
                  bool delete_on_close = false) {
    return OpenFileEditor(env, memory, nullptr, path, example, false, delete_on_close, false);
  }
  static TextBufferEdit* Text(TEditForm* editor) {
    return Find<TextBufferEdit>(editor, "TextMemo");
  }
  // Closes the window and lets it be deleted; true when it is gone.
  static bool CloseAndDelete(TEditForm* editor) {
    QPointer<TEditForm> guard(editor);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return guard.isNull();
  }
  static std::string Bytes(const std::string& path) {
    const FileContent content = ReadFileBytes(path);
    return content.outcome == ReadOutcome::Read ? content.data : std::string("(absent)");
  }

  ConsoleOperations local{layout, locks, prompt, strings};
  ConsoleEnvironment env;
  EditorMemory memory;
  std::unique_ptr<AdmindServer> server;
  std::unique_ptr<ConsoleSide> console;
  std::unique_ptr<Operations> remote;
};

}  // namespace corvanta::testing
