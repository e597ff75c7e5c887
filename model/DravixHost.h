#pragma once
// The narrow way the parameter model reaches back into the main window. MDIFormMain
// implements it; tests implement it without any window.
#include <cstdint>

class Mbaxp;

class DravixHost {
 public:
  virtual ~DravixHost() = default;

  // The main window's Modbus master (Mbaxp1): the immediate write of an edited value uses it
  // and its PortOpen() is the program's only "online" test. May be null in headless use,
  // which counts as offline.
  virtual Mbaxp* Mbaxp1() = 0;

  // A model was loaded: enable the model-dependent menu items and the toolbar's
  // "Parameters" button and show the model name in the status bar.
  virtual void ModelLoaded(int16_t model) = 0;

  // A file was opened while online: start the whole-table download.
  virtual void WriteFirst() = 0;

  // After a model load: the parameters window, when it is open, rebuilds for the new model.
  virtual void NewModelDefined() = 0;
};
