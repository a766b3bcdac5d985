/*
 * Keeps the console window and a notification-area icon in step. WindowMinimized swaps the window
 * for the icon when enabled. RestoreWindow, reached from the Open item, a double click or
 * SetEnabled(false), swaps them back. This object and the icon are both children of the window.
 */
#include "shell/ui/console_tray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace corvanta {

TConsoleTray::TConsoleTray(QWidget* window, const QString& tip, std::function<void()> unavailable)
    : QObject(window),
      window_(window),
      icon_(new QSystemTrayIcon(window)),
      unavailable_(std::move(unavailable)) {
  icon_->setObjectName(QStringLiteral("TrayIcon"));
  icon_->setToolTip(tip);
  auto* menu = new QMenu(window);
  menu->setObjectName(QStringLiteral("TrayMenu"));
  QAction* open = menu->addAction(tr("Open"), this, &TConsoleTray::RestoreWindow);
  open->setObjectName(QStringLiteral("TrayOpenItem"));
  QAction* exit = menu->addAction(tr("Exit"), window, &QWidget::close);
  exit->setObjectName(QStringLiteral("TrayExitItem"));
  icon_->setContextMenu(menu);
  // Other activation reasons, such as a single click, are ignored here.
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::DoubleClick) RestoreWindow();
  });
}

void TConsoleTray::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // Switching off while the window is hidden behind the icon brings the window back at once
  // instead of leaving it hidden.
  if (!enabled && icon_->isVisible() && window_->isHidden()) RestoreWindow();
}

void TConsoleTray::WindowMinimized() {
  if (!enabled_) return;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    // Without a notification area the window stays an ordinary minimized
    // window: hiding it would leave no way back to it.
    if (!unavailable_said_) {
      unavailable_said_ = true;
      if (unavailable_) unavailable_();
    }
    return;
  }
  icon_->show();
  // The hide is queued to run from the event loop after the current event has been handled, rather
  // than inside it.
  QTimer::singleShot(0, window_, &QWidget::hide);
}

void TConsoleTray::RestoreWindow() {
  icon_->hide();
  // Back to the state before minimizing: maximized stays maximized.
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void TConsoleTray::SetToolTip(const QString& tip) {
  icon_->setToolTip(tip);
}

void TConsoleTray::SetIcon(const QIcon& icon) {
  icon_->setIcon(icon);
}

void TConsoleTray::HideIcon() {
  icon_->hide();
}

}  // namespace corvanta
