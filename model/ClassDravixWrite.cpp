// The edit path (an assignment of a value, written to the device at once while online) and
// the polled update from the device.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "model/ClassDravix.h"
#include "model/DravixHost.h"
#include "model/Global.h"
#include "platform/Mbaxp.h"

namespace {

// One turn of the message queue; waits briefly for an event when none is pending, so a
// wait for the link does not spin the processor.
void PumpWaiting() {
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(2);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace

void ClassDravix::SetParamValue(int16_t Tag, int32_t NewValue) {
  if (!ValidTag(Tag)) return;
  if (table_[size_t(Tag)].ReadOnly) return;
  if (table_[size_t(Tag)].Value == NewValue) return;
  if (!writeAllPending_ && PortOpen() && !ImmediateWrite(Tag, NewValue)) return;
  // Stored before control goes back to the message loop: the completion handler of the
  // write reads the new value from the model.
  table_[size_t(Tag)].Value = NewValue;
  table_[size_t(Tag)].AssignedAt = ++assignments_;
  fileChangesNeedSaving_ = true;
  dxChangesNeedSaving_ = true;
}

void ClassDravix::WaitForSingleWrite() {
  Mbaxp* m = host_ ? host_->Mbaxp1() : nullptr;
  if (!m) return;
  // Any handler can run while this waits: one may close the window whose handler is waiting,
  // or run a file command. Neither runs until the wait ends.
  const QueueWait::Scope wait(assignmentWait_);
  // Wait for request 0. Handlers run inside the pumping, and one of them may itself assign
  // a value and start request 0 during the last pump, so the request is tested again after
  // it.
  // The previous write's outcome is handled before the wait ends: its handler reads the
  // master's Tag, which must still name that write's tag when request 0 is defined again,
  // and its follow-up reads the link settings from the parameter set it was written from.
  // The master queues a run's outcome to itself before the request reads as idle, so it is
  // waiting here; it is delivered directly, because a wait made by a handler of another
  // queued event runs inside that event's delivery, where a pump of the queue may not reach
  // the events behind it.
  for (;;) {
    while (m->RequestBusy(SingleWriteRequest)) PumpWaiting();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(m, QEvent::MetaCall);
    if (!m->RequestBusy(SingleWriteRequest)) break;
  }
}

bool ClassDravix::ImmediateWrite(int16_t Tag, int32_t NewValue) {
  Mbaxp* m = host_->Mbaxp1();
  const uint32_t table = tableGeneration_;
  const uint64_t assignedBefore = assignments_;
  WaitForSingleWrite();
  // A handler that ran meanwhile may have loaded another model (the file commands are kept
  // until the wait is over, but a handler's own call to a load is not): the value was meant
  // for a table that is gone, and goes nowhere, neither into the new table nor to the
  // controller.
  if (tableGeneration_ != table) return false;
  // The same tag was assigned again meanwhile (a second click on the same control): that
  // later value is stored and on its way to the controller already, and must not be
  // overwritten there by this earlier one.
  if (table_[size_t(Tag)].AssignedAt > assignedBefore) return false;
  // The link closed (or a whole download began) meanwhile: the value is kept as an edit made
  // offline (or during the download) would be, in the model alone.
  if (writeAllPending_ || !PortOpen()) return true;
  SetParamWritePending(Tag, true);
  const int16_t slave = int16_t(ParamValue(TagNodeAddress));
  const int32_t reg = int32_t(Tag) - addressingMode_;
  bool sent = m->DefineWriteRequest(SingleWriteRequest, slave, reg, 1000);
  if (sent) {
    m->SetRegisterValue(SingleWriteRequest, 0, Global::UnsignedToWord(NewValue));
    m->SetTag(QString::number(Tag));
    sent = m->ExecuteRequest(SingleWriteRequest);
  }
  if (!sent) {
    // No completion or failure will come for a request that was never run: nothing would
    // clear the pending mark, and polls of the tag would be dropped for good.
    SetParamWritePending(Tag, false);
    Global::ShowMessage(QStringLiteral("Error writing parameter %1").arg(Tag), Global::MbExclamation,
                        Global::AppTitle());
  }
  return true;
}

void ClassDravix::ParamUpdate(int16_t Tag, int32_t NewValue) {
  if (!ValidTag(Tag)) return;
  if (table_[size_t(Tag)].WritePending) return;
  table_[size_t(Tag)].Value = NewValue;
  ParamChanged(Tag);
}
