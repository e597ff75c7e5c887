/*
 * Builds the go-online question as a fixed-size modal dialog with a toolbar of Read, Write and
 * Cancel actions, each named by its key. The dialog can end through a button, or through Esc or
 * the close box via reject. Each way goes through Toolbar1_ButtonClick, which records
 * OptionSelected and closes with Accepted. Callers therefore go by OptionSelected, not by the
 * dialog's result.
 */
#include "mainwindow/FormReadWritePrompt.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "model/ClassDravix.h"
#include "model/Global.h"
#include "platform/Twips.h"

FormReadWritePrompt::FormReadWritePrompt(const ClassDravix& DX, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FormReadWritePrompt"));
  setWindowTitle(Global::AppTitle());
  setModal(true);
  Toolbar1 = new QToolBar(this);
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  Toolbar1->setIconSize(QSize(32, 32));
  Twips::Place(Toolbar1, 120, 120, 3975, 1395);

  struct Key {
    const char* key;
    const char* caption;
    QIcon icon;
  };
  const Key keys[] = {
      {"Read", "       &Read       ", style()->standardIcon(QStyle::SP_ArrowDown)},
      {"Write", "&Write", style()->standardIcon(QStyle::SP_ArrowUp)},
      {"Cancel", "&Cancel", QIcon()},
  };
  for (const Key& k : keys) {
    const QString key = QString::fromLatin1(k.key);
    // QToolBar::addAction parents the new action to the toolbar, which lets findChild and Button
    // find it by its key.
    QAction* action = Toolbar1->addAction(k.icon, QString::fromLatin1(k.caption));
    action->setObjectName(key);
    // Shown as laid out, padding and mnemonic included (the default strips both).
    action->setIconText(action->text());
    connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
  }
  // Nothing is loaded that could be written.
  if (DX.Model() == 0) Toolbar1->findChild<QAction*>(QStringLiteral("Write"))->setEnabled(false);
  Twips::SetClientSize(this, 4200, 1635);
}

QToolButton* FormReadWritePrompt::Button(const QString& key) const {
  QAction* action = Toolbar1->findChild<QAction*>(key);
  return action ? qobject_cast<QToolButton*>(Toolbar1->widgetForAction(action)) : nullptr;
}

void FormReadWritePrompt::Toolbar1_ButtonClick(const QString& key) {
  // Any key other than Read or Write counts as Cancel, including a key that is not on the toolbar.
  if (key == QLatin1String("Read")) OptionSelected = OptionRead;
  else if (key == QLatin1String("Write")) OptionSelected = OptionWrite;
  else OptionSelected = OptionCancel;
  // Hidden first, then ended with Accepted for every choice, Cancel included.
  hide();
  done(QDialog::Accepted);
}

void FormReadWritePrompt::reject() { Toolbar1_ButtonClick(QStringLiteral("Cancel")); }
