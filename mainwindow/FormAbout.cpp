/*
 * Builds the about dialog in twips and fills its identity rows from the loaded controller when it
 * opens. The constructor creates every widget, wires the buttons and then calls Form_Load, which
 * picks what the value labels show from DX_.Model(). Mouse presses on the icon label reach
 * picIcon_Click through eventFilter and leave the dialog as the IconClicked signal. DX_ and mbaxp_
 * are references, so the model and the Modbus control must outlive the dialog.
 */
#include "mainwindow/FormAbout.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "mainwindow/MDIFormMain.h"
#include "model/ClassDravix.h"
#include "model/Global.h"
#include "platform/LayoutFonts.h"
#include "platform/Mbaxp.h"
#include "platform/SystemInfo.h"
#include "platform/Twips.h"

namespace {

// The icon is painted at run time onto a transparent 32x32 pixmap.
QPixmap IconPicture() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(40, 80, 160));
  p.drawRoundedRect(2, 4, 28, 24, 3, 3);
  p.setBrush(QColor(120, 230, 120));
  p.drawRect(6, 8, 20, 8);
  p.setBrush(Qt::red);
  p.drawEllipse(QPoint(9, 22), 2, 2);
  p.setBrush(Qt::green);
  p.drawEllipse(QPoint(16, 22), 2, 2);
  return picture;
}

// The banner fills the whole pixmap in the given size, with the text centred in it.
QPixmap BannerPicture(const QSize& size) {
  QPixmap picture(size);
  picture.fill(QColor(40, 80, 160));
  QPainter p(&picture);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setBold(true);
  font.setPointSize(16);
  p.setFont(font);
  p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Dravix"));
  return picture;
}

QFont TitleFont() { return LayoutFonts::Named(QStringLiteral("Arial"), 15.75, true); }

}  // namespace

FormAbout::FormAbout(const ClassDravix& DX, Mbaxp& mbaxp, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      DX_(DX),
      mbaxp_(mbaxp) {
  setObjectName(QStringLiteral("FormAbout"));
  setModal(true);
  Twips::SetClientSize(this, 5730, 6525);

  picIcon = new QLabel(this);
  picIcon->setPixmap(IconPicture());
  Twips::Place(picIcon, 240, 240, 480, 480);
  // QLabel has no click signal, so the dialog watches the label's events itself; see eventFilter.
  picIcon->installEventFilter(this);
  lblTitle = new QLabel(this);
  lblTitle->setFont(TitleFont());
  Twips::Place(lblTitle, 1050, 240, 3885, 480);
  Label1 = new QLabel(QStringLiteral("This software is designed to be used with Quendar's "
                                     "DX52x0-xxx series of Industrial System Controllers."),
                      this);
  Label1->setWordWrap(true);
  Twips::Place(Label1, 1200, 3240, 3885, 450);

  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  // The width is written as the right edge minus the left, 5654 - 90 twips.
  Twips::Place(rule, 90, 3765, 5654 - 90, 30);

  Picture1 = new QLabel(this);
  Twips::Place(Picture1, 480, 3840, 3255, 975);
  // Picture1 is placed before this call, so size() is the placed size that the banner is painted
  // to.
  Picture1->setPixmap(BannerPicture(Picture1->size()));

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setDefault(true);
  Twips::Place(cmdOK, 4320, 3945, 1260, 345);
  cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
  Twips::Place(cmdSysInfo, 4320, 4395, 1245, 345);
  CommandMbaxpInfo = new QPushButton(QStringLiteral("MBAXP Info..."), this);
  Twips::Place(CommandMbaxpInfo, 4320, 4800, 1245, 345);

  // Each row makes a caption and value label pair. element is the caption's slot in the 4-slot
  // array and the value goes to element + 1, so slots 0..1 hold the main processor row and 2..3
  // the auxiliary one.
  struct Row {
    std::array<QLabel*, 4>* labels;  // null for the software version row
    int element;
    int top;
    const char* caption;
  };
  const Row rows[] = {
      {nullptr, 0, 720, "Software Version..................................."},
      {&lblFwVersion, 0, 960, "Firmware Version................................."},
      {&lblBootVersion, 0, 1200, "Boot Version........................................."},
      {&lblProcID, 0, 1440, "Processor ID......................................."},
      {&lblProcRevision, 0, 1680, "Processor Revision..............................."},
      {&lblFwVersion, 2, 2040, "Aux Firmware Version................................."},
      {&lblBootVersion, 2, 2280, "Aux Boot Version........................................."},
      {&lblProcID, 2, 2520, "Aux Processor ID......................................."},
      {&lblProcRevision, 2, 2760, "Aux Processor Revision..............................."},
  };
  // The rows step 240 twips apart, with a wider gap before the auxiliary group at 2040.
  for (const Row& row : rows) {
    auto* caption = new QLabel(QString::fromLatin1(row.caption), this);
    Twips::Place(caption, 1200, row.top, 3885, 225);
    auto* value = new QLabel(this);
    value->setAutoFillBackground(true);  // drawn over the end of the leader
    Twips::Place(value, 3840, row.top, 1245, 225);
    if (row.labels) {
      (*row.labels)[static_cast<size_t>(row.element)] = caption;
      (*row.labels)[static_cast<size_t>(row.element + 1)] = value;
    } else {
      // The software version row has no array of its own and fills the two-slot lblSwVersion.
      lblSwVersion = {caption, value};
    }
  }

  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });
  connect(CommandMbaxpInfo, &QPushButton::clicked, this, [this] { CommandMbaxpInfo_Click(); });
  // Form_Load runs last, once every label it writes exists.
  Form_Load();
}

void FormAbout::Form_Load() {
  setWindowTitle(QStringLiteral("About ") + Global::AppTitle());
  lblTitle->setText(Global::AppTitle());
  // Slot 1 is the value label; slot 0 keeps its caption.
  lblSwVersion[1]->setText(MDIFormMain::VersionText());
  // Only the value labels, which sit in the odd slots, are collected here.
  const std::array<QLabel*, 4> main{lblFwVersion[1], lblBootVersion[1], lblProcID[1],
                                    lblProcRevision[1]};
  const std::array<QLabel*, 4> aux{lblFwVersion[3], lblBootVersion[3], lblProcID[3],
                                   lblProcRevision[3]};
  const int16_t model = DX_.Model();
  // Model 0 shows "Undefined" in all eight value labels, the auxiliary ones included. A model
  // outside 0..4 leaves every value label empty.
  if (model == 0) {
    for (QLabel* label : main) label->setText(QStringLiteral("Undefined"));
    for (QLabel* label : aux) label->setText(QStringLiteral("Undefined"));
  } else if (model >= 1 && model <= 4) {
    for (QLabel* label : aux) label->setVisible(false);
    // Each shown value is the tag's raw parameter value, formatted by the model for that tag.
    auto show = [this](QLabel* label, int16_t tag) {
      label->setText(DX_.FormatRaw(DX_.ParamValue(tag), tag));
    };
    show(lblFwVersion[1], ClassDravix::TagFirmwareVersion);
    show(lblBootVersion[1], ClassDravix::TagBootVersion);
    show(lblProcID[1], ClassDravix::TagProcessorId);
    show(lblProcRevision[1], ClassDravix::TagProcessorRevision);
    // Only model 4 makes the auxiliary values visible again and fills them from tags 14, 15,
    // TagAuxProcessorId and 13.
    if (model == 4) {
      for (QLabel* label : aux) label->setVisible(true);
      show(lblFwVersion[3], 14);
      show(lblBootVersion[3], 15);
      show(lblProcID[3], ClassDravix::TagAuxProcessorId);
      show(lblProcRevision[3], 13);
    }
  }
}

bool FormAbout::eventFilter(QObject* watched, QEvent* event) {
  // The event is still passed on afterwards, so the press is not consumed here.
  if (watched == picIcon && event->type() == QEvent::MouseButtonPress) picIcon_Click();
  return QDialog::eventFilter(watched, event);
}

void FormAbout::cmdOK_Click() { accept(); }
void FormAbout::cmdSysInfo_Click() { StartSysInfo(); }
void FormAbout::CommandMbaxpInfo_Click() { mbaxp_.AboutBox(); }
void FormAbout::picIcon_Click() { emit IconClicked(); }

void FormAbout::StartSysInfo() {
  // When SystemInfo::Start fails, a message is shown instead of nothing happening.
  if (!SystemInfo::Start())
    Global::ShowMessage(QStringLiteral("System Information Is Unavailable At This Time"), 0);
}
