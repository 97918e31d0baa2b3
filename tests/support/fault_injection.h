// Making one system call of the file layer fail: the n-th call counted from
// when the plan is installed. Used to run a save once per call it makes,
// failing each call in turn.
#pragma once

#include "system_calls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

namespace karvel::testing {

class FaultPlan {
public:
    // Fails call number failAt (1 for the first; 0 for none; kEvery for
    // all) with error.
    explicit FaultPlan(int failAt, int error = EIO) : failAt_(failAt), error_(error)
    {
        sys::SetFaultHook(&FaultPlan::Hook, this);
    }
    ~FaultPlan() { sys::SetFaultHook(nullptr, nullptr); }
    FaultPlan(const FaultPlan&) = delete;
    FaultPlan& operator=(const FaultPlan&) = delete;

    // Whether the planned call was reached, and which call it was.
    bool Hit() const { return hit_; }
    sys::Call Failed() const { return failed_; }
    // Only calls of this kind count (and fail); the others pass.
    void OnlyKind(sys::Call kind)
    {
        onlyKind_ = true;
        kind_ = kind;
    }

    // Every call of this kind fails, with error.
    static constexpr int kEvery = -1;

private:
    static int Hook(sys::Call call, void* context)
    {
        auto* plan = static_cast<FaultPlan*>(context);
        if (plan->onlyKind_ && call != plan->kind_) {
            return 0;
        }
        if (++plan->calls_ != plan->failAt_ && plan->failAt_ != kEvery) {
            return 0;
        }
        plan->hit_ = true;
        plan->failed_ = call;
        return plan->error_;
    }

    int failAt_;
    int error_;
    int calls_ = 0;
    bool hit_ = false;
    bool onlyKind_ = false;
    sys::Call kind_ = sys::Call::Open;
    sys::Call failed_ = sys::Call::Open;
};

// Runs attempt(n) for n = 1, 2, ... with the n-th call failing, until a run
// makes fewer than n calls. attempt returns the plan's Hit(); the kinds of
// call that were failed are collected in failedKinds.
template <typename Attempt>
void SweepFaults(Attempt attempt, std::set<sys::Call>* failedKinds, int limit = 2000)
{
    for (int n = 1; n <= limit; ++n) {
        sys::Call failed;
        if (!attempt(n, &failed)) {
            return;
        }
        failedKinds->insert(failed);
    }
    ADD_FAILURE() << "the sweep did not end after " << limit << " calls";
}

} // namespace karvel::testing
