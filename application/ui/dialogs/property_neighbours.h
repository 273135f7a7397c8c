// Whether a new play length fits between a main clip's neighbours on the main
// track. A transition attached to a clip overlaps the end of the clip before
// it, so every clip must stay longer than the transitions that eat into it.
// T(C) is the play length of the transition attached to C (0 without one).
// Each test is on signed milliseconds and a result of 0 fails.
#pragma once

class CClipBase;

// A movie or photo X of new length L, between `previous` P and `next` N
// (either may be null): length(P) - T(P) - T(X) > 0; L - T(N) - T(X) > 0;
// with a transition on X, L - T(X) > 0.
bool MainLengthFits(const CClipBase& clip, const CClipBase* previous, const CClipBase* next, long long length);

// A transition of new length D on the main clip `owner` O, between P and N:
// length(P) - D - T(P) > 0; length(O) - D - T(N) > 0; length(O) - D > 0.
bool TransitionLengthFits(const CClipBase& owner, const CClipBase* previous, const CClipBase* next,
                          long long length);

// The play length of the transition attached to a main clip; 0 without one.
long long AttachedTransitionLength(const CClipBase* clip);
