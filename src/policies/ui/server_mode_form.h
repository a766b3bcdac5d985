#pragma once
// TServerModeForm ("Processing Mode"): edits one processing mode byte
// (AVProcessingMode, SpamProcessingMode, ChallengeProcessingMode): bit 0
// from SelectedRadio, bit 1 set when OutgoingBox is unchecked, 4 for
// "Selected domains only" and 8 for "Selected accounts only". With
// "Process all" the other controls are disabled.

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QRadioButton;

namespace corvanta {

class TServerModeForm : public QDialog {
  Q_OBJECT
 public:
  explicit TServerModeForm(QWidget* parent);
  // Shows `mode`; true with `mode` updated on OK. With `hide_outgoing` the
  // OutgoingBox is hidden and bit 1 stays as it was.
  bool Edit(std::uint8_t& mode, bool hide_outgoing);
  void Show(std::uint8_t mode);
  std::uint8_t Mode(std::uint8_t old_mode, bool keep_outgoing) const;

 private:
  void UpdateEnabling();

  QRadioButton* all_;
  QRadioButton* selected_;
  QCheckBox* outgoing_;
  QRadioButton* all_except_;
  QRadioButton* domains_;
  QRadioButton* accounts_;
};

}  // namespace corvanta
