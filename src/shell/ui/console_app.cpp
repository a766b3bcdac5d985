/*
 * Starts the console program. It parses the command line, creates the Qt application and stops a
 * second instance. It then locates the installation folder and seeds it, builds every service
 * object on the stack of RunConsole and runs the main form's event loop. Each object is declared
 * before those that hold it by reference or pointer, so reverse destruction order removes the form
 * before everything it uses. QuitAfterPaint, used by the bare-window mode and quit-after-paint,
 * ends the program after a first paint to time start-up. The exit code is the one sent with
 * terminateRequested when the form was terminated, else the event loop's result.
 */
#include "shell/ui/console_app.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QSplashScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "link/link_session.h"
#include "link/operations.h"
#include "platform/antivirus_engine.h"
#include "platform/directory_bind.h"
#include "platform/local_services.h"
#include "platform/os_logon.h"
#include "platform/share_connection.h"
#include "platform/win_path.h"
#include "shell/command_line.h"
#include "shell/console_environment.h"
#include "shell/installation_seed.h"
#include "shell/known_hosts.h"
#include "shell/prompt_operation_messages.h"
#include "shell/registry.h"
#include "shell/settings_source.h"
#include "shell/store_login_check.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/config_form.h"
#include "shell/ui/console_icons.h"
#include "shell/ui/qsettings_registry.h"
#include "shell/ui/qt_prompt.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/remote_connection.h"
#include "shell/ui/single_instance.h"
#include "store/directory/ldap_directory_mirror.h"
#include "store/loaded_account_db_library.h"
#include "store/resolution/address_resolver.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "store/storage/store.h"
#include "store/store_locks.h"

namespace corvanta {

namespace {

// Ends the program after the first paint of `window` that follows `ready`
// (start-up measurements).
class QuitAfterPaint : public QObject {
 public:
  // Installs itself as the window's event filter. `ready` says whether the next paint may already
  // end the program.
  explicit QuitAfterPaint(QWidget* window, bool ready) : window_(window), ready_(ready) {
    window_->installEventFilter(this);
  }
  void SetReady() {
    // update() schedules a paint, so the quit follows without waiting for some other repaint.
    ready_ = true;
    window_->update();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returns false so the paint still happens. The quit is queued with a zero timer so the
    // current paint finishes first, and quitting_ keeps later paints from queuing a second quit.
    if (watched == window_ && event->type() == QEvent::Paint && ready_ && !quitting_) {
      quitting_ = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return false;
  }

 private:
  QWidget* window_;
  bool ready_;
  bool quitting_ = false;
};

int RunBareWindow() {
  QWidget window;
  window.resize(640, 480);
  // Ready from the start, so the first paint of the empty window ends the program.
  QuitAfterPaint quit(&window, true);
  window.show();
  return QApplication::exec();
}

std::string InstallationFolder(const ConsoleCommandLine& line, const ProgramLayout& program) {
  // Precedence is the folder named on the command line, then the environment variable, then the
  // program's default. The first two are made absolute against the current directory.
  if (!line.home.empty())
    return QDir(QString::fromStdString(line.home)).absolutePath().toStdString();
  const QByteArray from_environment = qgetenv("CORVANTA_HOME");
  if (!from_environment.isEmpty())
    return QDir(QString::fromLocal8Bit(from_environment)).absolutePath().toStdString();
  return program.default_home;
}

// Asks whether a new installation may be made in `home`, a folder that does
// not exist; without a screen to ask on, refuses and says why.
bool AgreeToCreate(const std::string& home) {
  const QString platform = QGuiApplication::platformName();
  // On the offscreen and minimal platforms no dialog can be answered, so the reason goes to
  // standard error instead.
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
    std::fprintf(stderr,
                 "corvanta-console: the installation folder %s does not exist; create it, or "
                 "start the console on a desktop to have it created\n",
                 home.c_str());
    return false;
  }
  QtPrompt prompt;
  const std::string question =
      "The installation folder " + home + " does not exist.\r\nCreate a new installation there?";
  return prompt.Message(PromptKind::Question, ToAnsi(QString::fromStdString(question)),
                        PromptButtons::YesNo) == PromptAnswer::Yes;
}

}  // namespace

int RunConsole(int argc, char** argv, ViewComposition compose) {
  // argv[0] is skipped.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const ConsoleCommandLine line = ParseConsoleCommandLine(arguments);
  // Errors and help are handled before QApplication exists, so they print to the terminal without
  // a GUI. A bad command line exits with 2 after the usage text.
  if (!line.error.empty()) {
    std::fprintf(stderr, "corvanta-console: %s\n%s", line.error.c_str(), kConsoleUsage);
    return 2;
  }
  if (line.help) {
    std::fputs(kConsoleUsage, stdout);
    return 0;
  }

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvanta MailServer Administration"));
  QApplication::setOrganizationName(QStringLiteral("Halvermin"));
  // The bare window runs before the single-instance check and before any installation setup.
  if (line.bare_window) return RunBareWindow();

  TSingleInstance instance(TSingleInstance::DefaultFolder());
  // A second start ends at once with exit code 0.
  if (instance.ClaimInstance() == TSingleInstance::Claim::AlreadyRuns) return 0;

  const ProgramLayout program =
      LocateProgramLayout(QCoreApplication::applicationDirPath().toStdString());
  const std::string home = InstallationFolder(line, program);
  // The user is asked only about a folder named on the command line. A folder from the environment
  // or the default goes straight to SeedInstallation.
  if (!line.home.empty() && !QFileInfo(QString::fromStdString(home)).isDir() &&
      !AgreeToCreate(home))
    return 1;
  // A seeding failure is printed, but start-up continues.
  if (Status seeded = SeedInstallation(program.shipped_xml, home); !seeded.ok())
    std::fprintf(stderr, "corvanta-console: %s\n", seeded.message().c_str());

  QSettingsRegistry registry_file;
  TAdvancedRegistry registry(registry_file);
  registry.SetKey(kConsoleRegistryArea, kConsoleRegistrySection);

  // The splash: any first argument suppresses it, else the registry may.
  bool splash_wanted = !line.suppress_splash;
  // The registry is read only when the command line has not already suppressed the splash.
  if (splash_wanted) {
    bool suppressed = false;
    registry.ReadBool(kRegSplash, suppressed);
    splash_wanted = !suppressed;
  }
  std::unique_ptr<QSplashScreen> splash;
  // No splash is shown under quit-after-paint, so the measured paint is the form's own. repaint
  // and processEvents get the splash drawn before the start-up work that follows.
  if (splash_wanted && !line.quit_after_paint) {
    splash = std::make_unique<QSplashScreen>(SplashPixmap(), Qt::WindowStaysOnTopHint);
    splash->setObjectName(QStringLiteral("SplashForm"));
    splash->show();
    splash->repaint();
    QApplication::processEvents();
  }

  StoreLocks locks;
  ServerLayout layout(locks);
  MountedShareConnector shares;
  layout.ResolveStartupPaths(FromNativePath(home), shares);
  // The account database library, loaded when the settings ask for it.
  LoadedAccountDbLibrary account_db(std::vector<std::string>{program.library_dir});
  SettingsStore store(layout, locks, SettingsServices{&account_db, nullptr, {}});
  TConsoleStrings strings;
  QtPrompt prompt;
  // The installation's services; their waits keep the window's events going.
  InstallationServices installation_services(home.ends_with('/') ? home : home + "/");
  LocalServices& services = installation_services.services();
  // Each wait of the services pumps events for at most 10 ms per call, so the window keeps
  // handling events.
  services.SetProcessEvents([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
  // The console login checks administrators against the local account store.
  LdapDirectoryMirror mirror(store, locks);
  Store accounts(store, locks, account_db, services, mirror);
  PamOsLogon os_logon;
  LdapDirectoryBind directory;
  ResolverServices resolver_services;
  resolver_services.os_logon = &os_logon;
  resolver_services.directory = &directory;
  AddressResolver resolver(accounts, resolver_services);
  StoreLoginCheck login(resolver);
  // The link and the operations: local, or remote after a login.
  LinkSession link(locks);
  link.SetProgramDir(layout.Paths.ProgramDir);
  PromptOperationMessages operation_messages(prompt, strings);
  Operations operations(link, accounts, services, operation_messages, &resolver);
  OperationsSettingsSource settings(operations, store);
  TRemoteConnection connection(link, operations, registry, prompt, strings);
  connection.SetKnownHostsFile(
      DefaultKnownHostsFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));

  // The start-up probe of the installation's anti-virus engine: loaded,
  // its information read, released again.
  class InstallationEngineProbe final : public AntivirusProbe {
   public:
    explicit InstallationEngineProbe(std::string program_dir) : program_dir_(std::move(program_dir)) {}
    // Each call loads an engine from the program folder's configuration, reads its information and
    // releases the engine on leaving scope. The engine counts as present when that information
    // could be read.
    bool EnginePresent() override {
      ClamAVEngine engine(ReadAntivirusEngineConfig(program_dir_));
      return ReadAntivirusEngineInfo(engine).has_value();
    }

   private:
    std::string program_dir_;
  };
  std::string native_program_dir = NativePath(layout.Paths.ProgramDir);
  // The native program folder gets a trailing slash before the probe uses it.
  if (!native_program_dir.empty() && native_program_dir.back() != '/') native_program_dir += '/';
  InstallationEngineProbe antivirus_probe(native_program_dir);

  ConsoleEnvironment environment;
  environment.layout = &layout;
  environment.antivirus = &antivirus_probe;
  environment.settings = &settings;
  environment.registry = &registry;
  environment.strings = &strings;
  environment.prompt = &prompt;
  environment.login = &login;
  environment.connection = &connection;
  environment.operations = &operations;
  environment.command_line = line;
  environment.program_path = QCoreApplication::applicationFilePath().toStdString();

  int exit_code = 0;
  TConfigForm form(environment);
  // Prompts get the form as their parent once it exists.
  prompt.SetParent(&form);
  form.AttachConnection(connection);
  // The optional composition hook receives the form before it is shown.
  if (compose) compose(form);
  // splash_wanted is passed even when no splash was created under quit-after-paint.
  form.SetSplash(splash.get(), splash_wanted);
  QObject::connect(&instance, &TSingleInstance::raiseRequested, &form, &TConfigForm::BringToFront);
  // The code is kept for the return below, and the loop is ended from a zero timer, after the
  // current event is handled.
  QObject::connect(&form, &TConfigForm::terminateRequested, &application, [&](int code) {
    exit_code = code;
    QTimer::singleShot(0, &application, [code] { QCoreApplication::exit(code); });
  });
  std::unique_ptr<QuitAfterPaint> quit;
  if (line.quit_after_paint) {
    // The quit stays not ready until firstShowDone, so earlier paints of the form do not quit.
    // quit is declared after form, so it is destroyed first.
    quit = std::make_unique<QuitAfterPaint>(&form, false);
    QObject::connect(&form, &TConfigForm::firstShowDone, &form, [&quit] { quit->SetReady(); });
  }
  form.ShowAsPlaced();
  const int loop_result = QApplication::exec();
  // A terminated form returns the code it asked for; otherwise the program returns exec's result.
  return form.terminated() ? exit_code : loop_result;
}

}  // namespace corvanta
