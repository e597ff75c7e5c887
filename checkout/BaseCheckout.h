#pragma once
// The base hardware's checkout (models 1 to 3) without its window: the tags it reads and
// writes, what one refresh shows, and the writes of its opening, options and switches.
// Every write goes through the own-hardware rule of CheckoutRules.
#include <QString>

#include <array>
#include <cstdint>

#include "checkout/CheckoutRules.h"

class ClassDravix;

namespace BaseCheckout {

constexpr CheckoutRules::Hardware kHardware = CheckoutRules::Hardware::Base;

constexpr std::array<int16_t, 2> TagAinStatus{17, 18};
constexpr std::array<int16_t, 2> TagAinVolts{19, 20};
constexpr std::array<int16_t, 4> TagDigIn{53, 54, 55, 56};
constexpr int16_t TagFinHertz = 66;
constexpr std::array<int16_t, 2> TagDoutSource{90, 91};
constexpr std::array<int16_t, 2> TagDoutStatus{98, 99};
constexpr std::array<int16_t, 3> TagAoutSource{111, 112, 113};
constexpr std::array<int16_t, 3> TagAoutStatus{120, 121, 122};
constexpr std::array<int16_t, 2> TagDoutTest{140, 141};
constexpr std::array<int16_t, 3> TagAoutTest{142, 143, 144};

constexpr int AinBarMax = 4092;
constexpr int FinBarMax = 40000;

// What one refresh shows, in the window's controls' terms.
struct View {
  std::array<QString, 2> AinVolts;   // lblAinVolts
  std::array<QString, 2> AinStatus;  // lblAinStatus
  std::array<int, 2> AinBar{};       // pbAin, 0 to 4092
  QString FinHertz;                  // lblFinHertz
  int FinBar = 0;                    // pbFin, 0 to 40000
  std::array<CheckoutRules::Picture, 4> DigIn{};   // imgDigIn
  std::array<QString, 3> AoutStatus;               // txtAOut1 to txtAOut3
  std::array<CheckoutRules::Picture, 2> DigOut{};  // imgDigOut
  std::array<QString, 2> DoutStatus;               // txtDOut1, txtDOut2
};

// The display of the model's cached values. A tag the loaded model lacks shows an empty
// text, an empty bar and the off picture.
View Read(const ClassDravix& DX);

// Points each output's source selector at its test parameter: 90 <- 140, 91 <- 141,
// 111 <- 142, 112 <- 143, 113 <- 144, in this order.
void OutputTestRouting(ClassDravix& DX);
// Analog output 1 to 3 chose option 0 to 4: its test parameter gets that test level.
void AnalogOption(ClassDravix& DX, int Output, int Option);
// A click on digital output 0 or 1's switch: its test value goes from 0 to 1, else to 0.
void DigitalOutputClick(ClassDravix& DX, int Index);

}  // namespace BaseCheckout
