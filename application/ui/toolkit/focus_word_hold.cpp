#include "ui/toolkit/focus_word_hold.h"

#include <algorithm>
#include <vector>

namespace {
// Every live hold, oldest first.
std::vector<FocusWordHold*>& LiveHolds() {
  static std::vector<FocusWordHold*> holds;
  return holds;
}
}  // namespace

FocusWordHold::FocusWordHold(std::int32_t& word) : word_(word), saved_(word) {
  LiveHolds().push_back(this);
  word_ = 0;
}

FocusWordHold::~FocusWordHold() {
  std::vector<FocusWordHold*>& holds = LiveHolds();
  auto self = std::find(holds.begin(), holds.end(), this);
  // A younger hold of the same word saved the 0 this one set: it gives back
  // what this one found instead.
  auto younger = std::find_if(self + 1, holds.end(), [this](const FocusWordHold* h) { return &h->word_ == &word_; });
  if (younger != holds.end())
    (*younger)->saved_ = saved_;
  else
    word_ = saved_;
  holds.erase(self);
}
