#pragma once
// The second hardware's checkout (model 4, DX5210-TPX) without its window: the tags it reads
// and writes, what one refresh shows, and the writes of its opening, options and relay
// switches. Its outputs are driven directly, so nothing is re-routed. Every write goes
// through the own-hardware rule of CheckoutRules.
#include <QString>

#include <array>
#include <cstdint>

#include "checkout/CheckoutRules.h"

class ClassDravix;

namespace TpxCheckout {

constexpr CheckoutRules::Hardware kHardware = CheckoutRules::Hardware::Tpx;

constexpr std::array<int16_t, 4> TagTpxDigIn{25, 26, 27, 28};
constexpr std::array<int16_t, 4> TagTpxAinStatus{34, 35, 36, 37};
constexpr std::array<int16_t, 4> TagTpxAinVolts{46, 47, 48, 49};
constexpr std::array<int16_t, 2> TagTpxCinStatus{55, 56};
constexpr std::array<int16_t, 2> TagTpxCinMa{61, 62};
constexpr std::array<int16_t, 2> TagTpxFinHertz{68, 69};
constexpr std::array<int16_t, 4> TagTpxAout{87, 88, 89, 90};
constexpr std::array<int16_t, 4> TagTpxRelOut{102, 103, 104, 105};

// The voltage input bars show the count plus 4096, so counts -4096 to 4095 fill 0 to 8191.
constexpr int32_t AinBarOffset = 4096;
constexpr int AinBarMax = 8191;
constexpr int CinBarMax = 4092;
constexpr int FinBarMax = 40000;

// What one refresh shows, in the window's controls' terms.
struct View {
  std::array<QString, 4> AinVolts;   // lblAinVolts
  std::array<QString, 4> AinStatus;  // lblAinStatus
  std::array<int, 4> AinBar{};       // pbAin, 0 to 8191
  std::array<QString, 2> CinMa;      // lblCinMa
  std::array<QString, 2> CinStatus;  // lblCinStatus
  std::array<int, 2> CinBar{};       // pbCin, 0 to 4092
  std::array<QString, 2> FinHertz;   // lblFinHertz
  std::array<int, 2> FinBar{};       // pbFin, 0 to 40000
  std::array<CheckoutRules::Picture, 4> DigIn{};   // imgDigIn
  std::array<QString, 4> Aout;                     // txtAOut
  std::array<CheckoutRules::Picture, 4> RelOut{};  // imgRelOut
  std::array<QString, 4> ROut;                     // txtROut
};

// The display of the model's cached values. A tag the loaded model lacks shows an empty
// text, an empty bar and the off picture.
View Read(const ClassDravix& DX);

// Analog output 1 to 4 chose option 0 to 4: the output's level parameter gets that level.
void AnalogOption(ClassDravix& DX, int Output, int Option);
// A click on relay 0 to 3's switch: the relay goes from 0 to 1, else to 0.
void RelayClick(ClassDravix& DX, int Index);

}  // namespace TpxCheckout
