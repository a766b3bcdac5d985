// service list
// service start|stop|restart NAME
// service message NAME MESSAGE [WPARAM [LPARAM]]
// service sessions
// service userstat FROM TO [FILTER] [--per-day]
//
// The suite's services, locally through the installation's service manager
// and channels, remotely through the server's. NAME is smtp, pop3, imap
// (the POP3 service), im, groupware or control. Start, stop and restart
// wait for the state (up to 20 s each) and fail when it was not reached.
// Sessions are the SMTP, POP3 and IMAP sessions the services report (open
// and recently ended); userstat prints the user statistics report (CR LF
// text) for the days FROM to TO ("yyyy/mm/dd").

#include <charconv>

#include "app/ctl/ctl_commands.h"
#include "platform/day_date.h"
#include "platform/service_kinds.h"
#include "services/services_overview.h"
#include "services/session_operations.h"
#include "services/sessions.h"
#include "services/storage_statistics.h"
#include "store/settings/settings_record.h"

namespace corvanta::ctl {
namespace {

// The whole string must be a decimal 32-bit integer. "-5" is accepted, while "5 ", "+5", "" or a
// value outside int32 range give nothing.
std::optional<std::int32_t> ParseInt(const std::string& text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int List(CtlSession& session) {
  CtlOutput& output = session.Output();
  // The overview gets LDAPActive through this callback, which reads the session's settings each
  // time it is called.
  ServicesOverview overview(session.Ops(), [&session] {
    return session.Settings().Record().Get(settings_fields::LDAPActive);
  });
  // The overview is refreshed from the session before its rows and texts are read below.
  overview.ServerStatesReloaded();
  overview.RefreshServiceStates();
  overview.RefreshServiceStatus(true);
  // One timestamp for every row, so all running times are computed against the same moment.
  const double now = LocalNowDayDate();
  if (output.Json()) output.Out() << '[';
  for (std::size_t row = 0; row < overview.rows().size(); ++row) {
    const ServiceRow& service = overview.rows()[row];
    const ServiceRowTexts texts = overview.RowTexts(row, now);
    if (output.Json()) {
      output.Out() << (row ? "," : "") << "{\"service\":" << JsonString(service.caption)
                   << ",\"state\":" << JsonString(overview.StateText(row))
                   << ",\"running_time\":" << JsonString(texts.running_time)
                   << ",\"connections\":" << JsonString(texts.connections)
                   << ",\"peak\":" << JsonString(texts.peak)
                   << ",\"transferred\":" << JsonString(texts.transferred) << '}';
    } else {
      output.Out() << service.caption << '\t' << overview.StateText(row) << '\t'
                   << texts.running_time << '\t' << texts.connections << '\t' << texts.peak << '\t'
                   << texts.transferred << '\n';
    }
  }
  if (output.Json()) output.Out() << "]\n";
  return kExitOk;
}

// The running state of the service of `kind` as the session sees it now.
std::optional<bool> RunningNow(CtlSession& session, ServiceKind kind) {
  // The Control service's state is asked for directly. Every other kind is read from the service
  // states record.
  if (kind == ServiceKind::Control) return session.Ops().ControlServiceRunning();
  const std::optional<ServiceStates> states = session.Ops().ReadServiceStates();
  if (!states) return std::nullopt;
  // RunService accepts only kinds for which ServingKind has a value, so this dereference always
  // has one. Each kind is judged by the service that serves it.
  switch (*ServingKind(kind)) {
    case ServiceKind::SMTP:
      // A nonzero state counts as running.
      return states->smtp != 0;
    case ServiceKind::POP3:
      return states->pop3 != 0;
    case ServiceKind::InstantMessaging:
      return states->instant_messaging != 0;
    case ServiceKind::GroupWare:
      return states->groupware != 0;
    default:
      return std::nullopt;
  }
}

int Change(CtlSession& session, ServiceKind kind, const std::string& verb) {
  CtlOutput& output = session.Output();
  // Over a remote link the Control service carries the connection, so changing it is refused
  // before anything is sent.
  if (kind == ServiceKind::Control && session.Remote())
    return output.Fail(
        "the Control service carries the link; it is not started or stopped remotely");
  // "start" only starts, "stop" only stops, and "restart" does both with the stop first.
  const bool stop = verb != "start";
  const bool start = verb != "stop";
  // Results of the change requests are ignored. Success is judged only by reading the state
  // afterwards.
  if (stop) (void)session.Ops().ChangeServiceState(static_cast<std::uint8_t>(kind), false, true);
  if (start) (void)session.Ops().ChangeServiceState(static_cast<std::uint8_t>(kind), true, true);
  const std::optional<bool> running = RunningNow(session, kind);
  if (!running) return output.Fail("cannot read the state of the service");
  // The wanted state is running exactly when the verb starts the service. After "stop", a service
  // that still runs fails with "still running".
  if (*running != start)
    return output.Fail(std::string("the service is ") +
                       (*running ? "still running" : "not running"));
  return kExitOk;
}

int Message(CtlSession& session, ServiceKind kind, Arguments numbers) {
  CtlOutput& output = session.Output();
  // One to three numbers are needed. WPARAM and LPARAM default to 0 when left out.
  if (numbers.empty() || numbers.size() > 3)
    return output.Usage("message needs MESSAGE [WPARAM [LPARAM]]");
  std::int32_t values[3] = {0, 0, 0};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::optional<std::int32_t> value = ParseInt(numbers[i]);
    if (!value) return output.Usage("not a 32-bit integer: " + numbers[i]);
    values[i] = *value;
  }
  const std::optional<ServiceKind> serving = ServingKind(kind);
  // The message goes to the serving kind, so a message for imap reaches the POP3 service.
  switch (session.Ops().DeliverServiceMessage(static_cast<std::uint8_t>(*serving), values[0],
                                              values[1], values[2])) {
    case Delivery::Delivered:
      return kExitOk;
    case Delivery::NotRunning:
      return output.Fail("the service does not run");
    // A failed delivery falls through to the common failure message after the switch.
    case Delivery::Failed:
      break;
  }
  return output.Fail("the service did not take the message");
}

int Sessions(CtlSession& session) {
  CtlOutput& output = session.Output();
  SessionOperations sessions(session.Ops());
  const auto records = sessions.FetchSessions();
  // An empty result means no service reported, which ends the command with kExitFailed and no
  // output on `out`.
  if (!records) return output.Fail("no service reported its sessions");
  if (output.Json()) output.Out() << '[';
  // Tracks whether a comma is needed, since the loop has no index.
  bool first = true;
  for (const SessionRecord& r : *records) {
    const std::string protocol(ProtocolName(r.protocol));
    // An end of 0 means the session is still open, and it prints as an empty field.
    const std::string ended = r.end != 0 ? DateTimeText(r.end) : std::string();
    if (output.Json()) {
      output.Out() << (first ? "" : ",") << "{\"protocol\":" << JsonString(protocol)
                   << ",\"id\":" << JsonString(SessionIdText(r.id))
                   << ",\"ip\":" << JsonString(r.ip)
                   << ",\"start\":" << JsonString(DateTimeText(r.start))
                   << ",\"end\":" << JsonString(ended)
                   << ",\"server\":" << (r.server ? "true" : "false")
                   << ",\"result\":" << static_cast<int>(r.result) << ",\"amount\":" << r.amount
                   << ",\"value\":" << JsonString(r.value) << '}';
    } else {
      output.Out() << protocol << '\t' << SessionIdText(r.id) << '\t' << r.ip << '\t'
                   << DateTimeText(r.start) << '\t' << ended << '\t' << FormatQueueSize(r.amount)
                   << '\t' << r.value << '\n';
    }
    first = false;
  }
  if (output.Json()) output.Out() << "]\n";
  return kExitOk;
}

int UserStat(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  std::vector<std::string> words;
  bool per_day = false;
  for (const std::string& arg : args) {
    // --per-day may appear anywhere among the arguments. Every other word, including any other
    // dash word, counts as positional.
    if (arg == "--per-day")
      per_day = true;
    else
      words.push_back(arg);
  }
  if (words.size() < 2 || words.size() > 3)
    return output.Usage("service userstat needs FROM TO [FILTER]");
  SessionOperations sessions(session.Ops());
  const auto report =
      sessions.UserStatistics(words[0], words[1], words.size() == 3 ? words[2] : "*", per_day);
  // An empty report means it could not be built, for example from dates not in yyyy/mm/dd form.
  if (!report) return output.Fail("cannot build the report (dates are yyyy/mm/dd)");
  // The report is written unchanged, keeping its CR LF line ends.
  output.Out() << *report;
  return kExitOk;
}

}  // namespace

int RunService(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  if (args.empty())
    return output.Usage("service needs list, start, stop, restart, message, sessions or userstat");
  const std::string& verb = args[0];
  if (verb == "list") {
    if (args.size() != 1) return output.Usage("service list takes no arguments");
    return List(session);
  }
  if (verb == "sessions") {
    if (args.size() != 1) return output.Usage("service sessions takes no arguments");
    return Sessions(session);
  }
  if (verb == "userstat") return UserStat(session, args.subspan(1));
  if (verb != "start" && verb != "stop" && verb != "restart" && verb != "message")
    return output.Usage("unknown service command \"" + verb + "\"");
  if (args.size() < 2) return output.Usage("service " + verb + " needs a NAME");
  const std::optional<ServiceKind> kind = ServiceKindByName(args[1]);
  // An unknown name, or one with no serving service, is a usage error raised before the session is
  // asked anything.
  if (!kind || !ServingKind(*kind))
    return output.Usage("unknown service \"" + args[1] +
                        "\" (smtp, pop3, imap, im, groupware, control)");
  if (verb == "message") return Message(session, *kind, args.subspan(2));
  // start, stop and restart take exactly NAME and nothing after it.
  if (args.size() != 2) return output.Usage("service " + verb + " takes one NAME");
  return Change(session, *kind, verb);
}

}  // namespace corvanta::ctl
