/*
 * Edits the parameter file's notes: the text is loaded from DX once, held to MaxLength characters
 * as it is typed or pasted, and written back only by OK; Cancel and Esc close without writing.
 */
#include "mainwindow/FormNotes.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "model/ClassDravix.h"
#include "platform/ChildWindow.h"
#include "platform/Twips.h"

FormNotes::FormNotes(ClassDravix& DX, QWidget* parent) : QWidget(parent), DX_(DX) {
  setObjectName(QStringLiteral("FormNotes"));
  setWindowTitle(QStringLiteral("Notes"));
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  Twips::SetClientSize(this, 4905, 3090);
  TextNotes = new QPlainTextEdit(this);
  Twips::Place(TextNotes, 120, 120, 4640, 2415);
  CommandOK = new QPushButton(QStringLiteral("OK"), this);
  Twips::Place(CommandOK, 1320, 2640, 1095, 375);
  CommandClose = new QPushButton(QStringLiteral("Cancel"), this);
  Twips::Place(CommandClose, 2520, 2640, 1095, 375);

  // A stored note longer than MaxLength is shown cut to its first MaxLength characters, so OK
  // would store the cut text.
  TextNotes->setPlainText(DX_.FileNotes().left(MaxLength));
  connect(TextNotes, &QPlainTextEdit::textChanged, this, [this] { LimitLength(); });
  connect(CommandOK, &QPushButton::clicked, this, [this] { CommandOK_Click(); });
  connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] { CommandClose_Click(); });
}

void FormNotes::LimitLength() {
  const QString text = TextNotes->toPlainText();
  if (text.size() <= MaxLength) return;
  // Blocked so that setting the shorter text below does not fire textChanged and run this method
  // again.
  QSignalBlocker block(TextNotes);
  TextNotes->setPlainText(text.left(MaxLength));
  // setPlainText puts the cursor at the start; moving it to the end keeps typing going on at the
  // cut point.
  TextNotes->moveCursor(QTextCursor::End);
}

void FormNotes::CommandOK_Click() {
  DX_.SetFileNotes(TextNotes->toPlainText());
  ChildWindow::Unload(this);
}

void FormNotes::CommandClose_Click() { ChildWindow::Unload(this); }
