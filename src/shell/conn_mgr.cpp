/*
 * Converts saved connections to and from the ConnMgr text, and moves the last connection and the
 * recent hosts in and out of fixed fields of ConsoleOptions. ConnectionMemory builds on these.
 * Load fills the list and the last certificate from the registry, SaveList writes the whole list
 * back, and StoreLast puts the last connection into the options record. StoreLast writes the
 * certificate to the registry only when it changed. The recent hosts live in eight fixed-width
 * text slots inside the RecentHosts field.
 */
#include "shell/conn_mgr.h"

#include <algorithm>

#include "platform/ansi_text.h"
#include "platform/percent_codec.h"
#include "platform/text_slot.h"

namespace corvanta {

namespace f = console_option_fields;

namespace {

// Leaves the last of each slot's 33 bytes free, so a host keeps at most 32 characters.
constexpr std::size_t kRecentHostLength = kRecentHostSlot - 1;

// Keeps the first limit bytes; shorter text is returned whole.
std::string Cut(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, limit));
}

void AddField(std::string& line, std::string_view value) {
  line += PercentEncode(value);
  line += ';';
}

// Slot `i` of the recent hosts, writable or not as `options` is.
template <typename Options>
auto RecentHostSlot(Options& options, std::size_t i) {
  // Slot i starts at RecentHosts.offset + i * 33; for example, slot 2 starts at 836 + 66 = 902.
  // The template serves both const and writable options.
  return options.Span().subspan(f::RecentHosts.offset + i * kRecentHostSlot, kRecentHostSlot);
}

}  // namespace

std::uint16_t PortNumber(std::string_view text) {
  const long long value = LeadingInteger(text);
  // Values outside 0..65535 give 0. For example, "70000" and "-1" both give 0.
  return value < 0 || value > 65535 ? 0 : static_cast<std::uint16_t>(value);
}

std::string EncodeConnMgr(const std::vector<TConnObject>& connections) {
  std::string text;
  for (const TConnObject& c : connections) {
    // The line feed goes only between records. The text therefore has no trailing line feed, and
    // an empty list gives an empty string.
    if (!text.empty()) text += '\n';
    AddField(text, Cut(c.host, kConnTextLimit));
    AddField(text, Cut(c.administrator, kConnTextLimit));
    AddField(text, Cut(c.password, kConnTextLimit));
    AddField(text, Cut(c.description, kConnTextLimit));
    AddField(text, c.use_ssl ? "1" : "0");
    AddField(text, std::to_string(c.port));
    AddField(text, Cut(c.proxy_host, kConnTextLimit));
    AddField(text, c.use_proxy ? "1" : "0");
    AddField(text, std::to_string(c.proxy_port));
    // The certificate field is written only when it is known, so connections without one keep
    // their nine-field lines.
    if (!c.certificate_sha256.empty()) AddField(text, Cut(c.certificate_sha256, kConnTextLimit));
  }
  return text;
}

std::vector<TConnObject> DecodeConnMgr(std::string_view text) {
  std::vector<TConnObject> connections;
  for (const std::string& raw_line : SplitAll(text, '\n')) {
    const std::string line = Trim(raw_line);
    if (line.empty()) continue;
    std::vector<std::string> fields = SplitAll(line, ';');
    // Short lines are padded with empty fields, and fields past the tenth are ignored. A missing
    // port therefore decodes to 0, not to kDefaultLinkPort.
    fields.resize(std::max<std::size_t>(fields.size(), 10));
    // Decoding comes after splitting, so an encoded ";" inside a text does not split a field.
    for (std::string& field : fields) field = PercentDecode(field);
    TConnObject c;
    c.host = Cut(fields[0], kConnTextLimit);
    c.administrator = Cut(fields[1], kConnTextLimit);
    c.password = Cut(fields[2], kConnTextLimit);
    c.description = Cut(fields[3], kConnTextLimit);
    c.use_ssl = LeadingInteger(fields[4]) != 0;
    c.port = PortNumber(fields[5]);
    c.proxy_host = Cut(fields[6], kConnTextLimit);
    c.use_proxy = LeadingInteger(fields[7]) != 0;
    c.proxy_port = PortNumber(fields[8]);
    c.certificate_sha256 = Cut(fields[9], kConnTextLimit);
    connections.push_back(std::move(c));
  }
  return connections;
}

LastConnection ReadLastConnection(const ConsoleOptions& options) {
  LastConnection last;
  last.host = options.Get(f::LastServerHost);
  last.port_text = options.Get(f::LastServerPort);
  last.administrator = options.Get(f::LastAdminName);
  last.description = options.Get(f::LastConnectionDescription);
  last.password = options.Get(f::LastConnectionPassword);
  last.use_ssl = options.Get(f::LastConnectionSSL);
  last.use_proxy = options.Get(f::LastConnectionProxy);
  last.proxy_host = options.Get(f::LastProxyHost);
  last.proxy_port = options.Get(f::LastProxyPort);
  return last;
}

void WriteLastConnection(ConsoleOptions& options, const LastConnection& last) {
  options.Set(f::LastServerHost, last.host);
  options.Set(f::LastServerPort, last.port_text);
  options.Set(f::LastAdminName, last.administrator);
  options.Set(f::LastConnectionDescription, last.description);
  // The 64-byte field holds at most 63 characters, so only passwords of up to 63 characters are
  // kept. A longer one is stored as empty rather than cut.
  const bool password_fits = last.password.size() < f::LastConnectionPassword.width;
  options.Set(f::LastConnectionPassword, password_fits ? last.password : std::string());
  options.Set(f::LastConnectionSSL, last.use_ssl);
  options.Set(f::LastConnectionProxy, last.use_proxy);
  options.Set(f::LastProxyHost, last.proxy_host);
  options.Set(f::LastProxyPort, last.proxy_port);
}

std::vector<std::string> ReadRecentHosts(const ConsoleOptions& options) {
  std::vector<std::string> hosts;
  for (std::size_t i = 0; i < kRecentHostCount; ++i) {
    // Each slot is trimmed and empty ones are skipped, so gaps close up. For example, hosts in
    // slots 0 and 3 come back as a two-element list.
    std::string host = Trim(ReadTextSlot(RecentHostSlot(options, i)));
    if (!host.empty()) hosts.push_back(std::move(host));
  }
  return hosts;
}

void WriteRecentHosts(ConsoleOptions& options, const std::vector<std::string>& hosts) {
  for (std::size_t i = 0; i < kRecentHostCount; ++i) {
    // Hosts past the eighth are dropped. Slots past hosts.size() are written empty, so hosts
    // removed from the list are also removed from the record.
    const std::string host = i < hosts.size() ? Cut(hosts[i], kRecentHostLength) : std::string();
    WriteTextSlot(RecentHostSlot(options, i), host);
  }
}

void PushRecentHost(std::vector<std::string>& hosts, std::string_view host) {
  // An equal entry is removed by exact, case-sensitive comparison before the host is put first.
  // The list is not shortened here; WriteRecentHosts keeps only the first eight.
  std::erase(hosts, std::string(host));
  hosts.insert(hosts.begin(), std::string(host));
}

void ConnectionMemory::Load() {
  std::string text;
  // text starts empty, so when the value is not read the list decodes to empty.
  registry_.ReadString(kRegConnMgr, text);
  list_ = DecodeConnMgr(text);
  registry_.ReadString(kRegLastCertificate, last_certificate_);
}

void ConnectionMemory::SaveList() {
  registry_.WriteString(kRegConnMgr, EncodeConnMgr(list_));
}

std::string ConnectionMemory::ListLayout() {
  std::string widths;
  // The widths are kept in the value "Columns" under the subkey "ConnList", apart from the options
  // record.
  registry_.ReadString("Columns", widths, "ConnList");
  return widths;
}

void ConnectionMemory::SaveListLayout(std::string_view widths) {
  registry_.WriteString("Columns", widths, "ConnList");
}

void ConnectionMemory::StoreLast(const LastConnection& last,
                                 const std::string& certificate_sha256) {
  WriteLastConnection(options_, last);
  // The registry is written only on a change, so reconnecting with the same certificate costs no
  // write.
  if (certificate_sha256 != last_certificate_) {
    last_certificate_ = certificate_sha256;
    registry_.WriteString(kRegLastCertificate, last_certificate_);
  }
}

}  // namespace corvanta
