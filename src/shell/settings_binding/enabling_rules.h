#pragma once
// The enabling rules of the main window's settings controls: each rule sets
// the enabled state of its followers from a condition on other controls.
// They are evaluated in table order on every change and after every load,
// so a rule may look at the enabled state an earlier rule just set.

#include <functional>
#include <string_view>
#include <vector>

namespace corvanta {

enum class RuleTerm {
  Checked,    // `control` is checked
  Unchecked,  // `control` is not checked
  Enabled,    // `control` is enabled (as set by an earlier rule)
  Local,      // the console works on the local installation
};

struct RuleCondition {
  RuleTerm term;
  std::string_view control;  // empty for Local
};

// Where a follower lives: the main window, or the accounts view (whose
// controls the window reaches only through the view).
enum class FollowerOwner { Window, AccountsView };

struct EnablingRule {
  std::vector<std::string_view> followers;
  std::vector<RuleCondition> when;  // all must hold; none: always enabled
  FollowerOwner owner = FollowerOwner::Window;
};

// The rules, in evaluation order.
const std::vector<EnablingRule>& SettingsEnablingRules();

// What the rules read. Unknown controls read as unchecked and enabled.
class RuleInputs {
 public:
  virtual ~RuleInputs() = default;
  virtual bool Checked(std::string_view control) const = 0;
  virtual bool Enabled(std::string_view control) const = 0;
  virtual bool RemoteMode() const = 0;
};

using SetEnabled = std::function<void(FollowerOwner, std::string_view control, bool enabled)>;

// Evaluates every rule in order and reports each follower's state.
void EvaluateEnablingRules(const std::vector<EnablingRule>& rules, const RuleInputs& inputs,
                           const SetEnabled& set);

}  // namespace corvanta
