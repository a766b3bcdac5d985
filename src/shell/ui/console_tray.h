#pragma once
// TConsoleTray: the console's icon in the notification area. When the
// "Add to systray on minimize" switch is on, minimizing the window hides it
// behind the icon; the icon's menu (Open, Exit) and a double click bring
// it back or close it.

#include <QObject>
#include <functional>

class QSystemTrayIcon;
class QWidget;

namespace corvanta {

class TConsoleTray : public QObject {
  Q_OBJECT

 public:
  // `unavailable` runs, once per run, when the window is minimized with the
  // switch on and there is no notification area to hide it in.
  TConsoleTray(QWidget* window, const QString& tip, std::function<void()> unavailable);

  void SetEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  // The window was just minimized.
  void WindowMinimized();
  // Hides the icon and shows the window in its state before minimizing.
  void RestoreWindow();
  void SetToolTip(const QString& tip);
  void SetIcon(const QIcon& icon);
  void HideIcon();

 private:
  QWidget* window_;
  QSystemTrayIcon* icon_;
  std::function<void()> unavailable_;
  bool enabled_ = false;
  bool unavailable_said_ = false;
};

}  // namespace corvanta
