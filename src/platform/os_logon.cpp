/*
 * Checks a user name and password against the system through PAM. Logon joins the domain onto the
 * name and converts both texts to UTF-8. It then passes them to Converse through the pam_conv data
 * pointer, and PAM calls Converse back whenever a module prompts. The Credentials object lives on
 * Logon's stack, and pam_end runs before Logon returns, so it stays valid for the whole PAM
 * session.
 */
#include "platform/os_logon.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"

namespace corvanta {

namespace {

struct Credentials {
  std::string user;
  std::string password;
};

// A copy that includes the terminating NUL, or null when allocation fails.
char* Copy(const std::string& text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// Answers PAM's prompts: the password where the input is hidden, the user
// name where it is echoed, nothing to messages. PAM frees the answers.
int Converse(int count, const struct pam_message** messages, struct pam_response** responses,
             void* data) {
  if (count <= 0 || count > PAM_MAX_NUM_MSG) return PAM_CONV_ERR;
  const auto* credentials = static_cast<const Credentials*>(data);
  // calloc zeroes every entry, so a message that is not a prompt keeps a null resp.
  auto* answers = static_cast<pam_response*>(
      std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
  if (!answers) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    const std::string* text = nullptr;
    if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF) text = &credentials->password;
    if (messages[i]->msg_style == PAM_PROMPT_ECHO_ON) text = &credentials->user;
    if (!text) continue;
    answers[i].resp = Copy(*text);
    if (!answers[i].resp) {
      // Frees the answers made so far before giving up, so nothing leaks on a partial failure.
      for (int k = 0; k < i; ++k) std::free(answers[k].resp);
      std::free(answers);
      return PAM_BUF_ERR;
    }
  }
  *responses = answers;
  return PAM_SUCCESS;
}

}  // namespace

PamOsLogon::PamOsLogon(std::string service, std::string config_dir)
    : service_(std::move(service)), config_dir_(std::move(config_dir)) {}

bool PamOsLogon::Logon(std::string_view domain, std::string_view user, std::string_view password) {
  if (user.empty() || password.empty()) return false;
  std::string name(user);
  // With domain "CORP" and user "ann" the name becomes "ann@CORP"; "." or an empty domain leaves
  // "ann".
  if (!domain.empty() && domain != ".") name += "@" + std::string(domain);
  const Credentials credentials{AnsiToUtf8(name), AnsiToUtf8(password)};
  // PAM takes C strings, so an embedded NUL would silently cut the text; such input is refused
  // instead.
  if (credentials.user.find('\0') != std::string::npos ||
      credentials.password.find('\0') != std::string::npos)
    return false;

  const struct pam_conv conversation = {Converse, const_cast<Credentials*>(&credentials)};
  pam_handle_t* handle = nullptr;
  int status = config_dir_.empty()
                   ? pam_start(service_.c_str(), credentials.user.c_str(), &conversation, &handle)
                   : pam_start_confdir(service_.c_str(), credentials.user.c_str(), &conversation,
                                       config_dir_.c_str(), &handle);
  if (status != PAM_SUCCESS) return false;
  status = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  // The account is checked only after authentication succeeded, and pam_end receives whichever
  // status came last.
  if (status == PAM_SUCCESS) status = pam_acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  pam_end(handle, status);
  return status == PAM_SUCCESS;
}

}  // namespace corvanta
