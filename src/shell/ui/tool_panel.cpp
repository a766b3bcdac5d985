/*
 * Tool bar with three fixed actions, Connect, Disconnect and Help, followed by a panel of custom
 * buttons built from a definition list. The fixed Connect and Disconnect actions only trigger the
 * window's own menu items, and SetConnected keeps exactly one of them enabled. SetDefinition
 * replaces the list and rebuilds the panel, and each custom button reports its position in that
 * list through buttonClicked. A right click offers "Customize...", which emits customizeRequested.
 */
#include "shell/ui/tool_panel.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "shell/ui/console_icons.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

TToolPanel::TToolPanel(QWidget* parent, QAction* connect_item, QAction* disconnect_item,
                       std::function<QIcon(const ToolbarButtonDef&)> icon_of)
    : QToolBar(tr("Tool bar"), parent), icon_of_(std::move(icon_of)) {
  setObjectName(QStringLiteral("ToolPanel"));
  setMovable(false);
  setIconSize(QSize(16, 16));
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect_speed_ = addAction(ConsoleIcon(FixedIcon::Connect), tr("Connect"));
  connect_speed_->setObjectName(QStringLiteral("ConnectSpeed"));
  // Forwarding to the menu item means the tool bar and the menu run one shared handler.
  connect(connect_speed_, &QAction::triggered, connect_item, &QAction::trigger);
  disconnect_speed_ = addAction(ConsoleIcon(FixedIcon::Disconnect), tr("Disconnect"));
  disconnect_speed_->setObjectName(QStringLiteral("DisconnectSpeed"));
  connect(disconnect_speed_, &QAction::triggered, disconnect_item, &QAction::trigger);
  QAction* help = addAction(ConsoleIcon(FixedIcon::Help), tr("Help"));
  help->setObjectName(QStringLiteral("HelpButton"));
  connect(help, &QAction::triggered, this, &TToolPanel::helpClicked);

  custom_panel_ = new QWidget(this);
  custom_panel_->setObjectName(QStringLiteral("CustomToolbarPanel"));
  custom_layout_ = new QHBoxLayout(custom_panel_);
  custom_layout_->setContentsMargins(4, 0, 0, 0);
  custom_layout_->setSpacing(1);
  addWidget(custom_panel_);

  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* customize = menu.addAction(tr("Customize..."));
    customize->setObjectName(QStringLiteral("CustomizeItem"));
    // exec blocks until the menu closes; any choice other than Customize, or dismissing the menu,
    // does nothing.
    if (menu.exec(mapToGlobal(at)) == customize) emit customizeRequested();
  });
}

void TToolPanel::SetConnected(bool connected) {
  connect_speed_->setEnabled(!connected);
  disconnect_speed_->setEnabled(connected);
}

void TToolPanel::SetDefinition(std::vector<ToolbarButtonDef> buttons) {
  definition_ = std::move(buttons);
  Rebuild();
}

void TToolPanel::Rebuild() {
  while (QLayoutItem* item = custom_layout_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->setParent(nullptr);  // a button may be running its own click handler
      widget->deleteLater();
    }
    delete item;
  }
  // `i` counts dividers too, so the index a button emits and its object name are positions in
  // definition_, not button counts.
  for (std::size_t i = 0; i < definition_.size(); ++i) {
    const ToolbarButtonDef& button = definition_[i];
    if (button.IsDivider()) {
      auto* divider = new QFrame(custom_panel_);
      divider->setObjectName(QStringLiteral("ToolDivider%1").arg(i));
      divider->setFrameShape(QFrame::VLine);
      divider->setFrameShadow(QFrame::Sunken);
      divider->setFixedHeight(20);
      custom_layout_->addWidget(divider);
      continue;
    }
    auto* tool = new QToolButton(custom_panel_);
    tool->setObjectName(QStringLiteral("ToolButton%1").arg(i));
    tool->setAutoRaise(true);
    tool->setFixedSize(24, 24);
    tool->setIconSize(QSize(16, 16));
    tool->setIcon(icon_of_(button));
    tool->setToolTip(FromAnsi(button.caption));
    connect(tool, &QToolButton::clicked, this, [this, i] { emit buttonClicked(i); });
    custom_layout_->addWidget(tool);
  }
}

}  // namespace corvanta
