#pragma once
// The about box: program title and version, the loaded controller's processor and firmware
// identity (and those of the auxiliary processor on the second hardware), the system
// information and Modbus control buttons, and an icon whose click reveals the checkout menu.
#include <QDialog>

#include <array>

class ClassDravix;
class Mbaxp;
class QLabel;
class QPushButton;

class FormAbout : public QDialog {
  Q_OBJECT
 public:
  FormAbout(const ClassDravix& DX, Mbaxp& mbaxp, QWidget* parent = nullptr);

  QLabel* picIcon = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Picture1 = nullptr;
  std::array<QLabel*, 2> lblSwVersion{};
  std::array<QLabel*, 4> lblFwVersion{};
  std::array<QLabel*, 4> lblBootVersion{};
  std::array<QLabel*, 4> lblProcID{};
  std::array<QLabel*, 4> lblProcRevision{};
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdSysInfo = nullptr;
  QPushButton* CommandMbaxpInfo = nullptr;

  void cmdOK_Click();
  void cmdSysInfo_Click();
  void CommandMbaxpInfo_Click();
  void picIcon_Click();
  void StartSysInfo();

 signals:
  // The icon was clicked: the main window shows its "Checkout..." item.
  void IconClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  const ClassDravix& DX_;
  Mbaxp& mbaxp_;
};
