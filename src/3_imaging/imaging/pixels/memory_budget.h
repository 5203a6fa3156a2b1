#pragma once
// One memory budget per process for decoding pictures. The pictures being
// decoded at once, with their working copies, stay within it together: a
// decode asks for its bytes before it allocates them, waits while other
// decodes hold the budget, and is refused when it could never fit.
//
// A load opens a `DecodeBudgetScope` on its thread; decoders then call
// `ChargeDecodeMemory` with what they are about to allocate. The scope
// gives everything back when the load ends (the finished picture belongs to
// the caller and no longer counts).

#include <QString>

#include <atomic>
#include <cstdint>

namespace qm::imaging {

inline constexpr int64_t kDefaultMemoryBudgetBytes = int64_t(512) << 20;
// The reason a refused picture carries.
inline constexpr char kTooLargeForBudget[] = "too large for the memory budget";

// The process-wide limit; values below 16 MiB are raised to 16 MiB.
void SetMemoryBudget(int64_t bytes);
int64_t MemoryBudget();
// Bytes held by decodes running now (for tests and benchmarks).
int64_t MemoryBudgetInUse();

class DecodeBudgetScope {
public:
    DecodeBudgetScope();
    ~DecodeBudgetScope();  // gives back what this load charged
    DecodeBudgetScope(const DecodeBudgetScope &) = delete;
    DecodeBudgetScope &operator=(const DecodeBudgetScope &) = delete;

    int64_t charged() const { return charged_; }
    // True when a charge of this load was refused: the load failed for the budget.
    bool refused() const { return refused_; }

private:
    friend bool ChargeDecodeMemory(int64_t bytes);
    DecodeBudgetScope *outer_;
    int64_t charged_ = 0;
    bool refused_ = false;
};

// Marks the loads of this thread as no longer wanted once `cancelled` is set
// (their drawing pass was told to end, the window is closing): a load that
// has not started to allocate is refused at once instead of waiting for
// memory. Whoever sets the flag calls WakeDecodesWaitingForMemory() so that
// a load already waiting gives up too.
class DecodeCancelScope {
public:
    explicit DecodeCancelScope(const std::atomic<bool> &cancelled);
    ~DecodeCancelScope();
    DecodeCancelScope(const DecodeCancelScope &) = delete;
    DecodeCancelScope &operator=(const DecodeCancelScope &) = delete;

private:
    const std::atomic<bool> *outer_;
};
void WakeDecodesWaitingForMemory();
// True when the loads of this thread are no longer wanted: what they made is not to be kept.
bool DecodeCancelRequested();

// Takes `bytes` from the budget for the load running on this thread. The
// first charge of a load waits while other loads hold the budget; later
// charges of the same load never wait (a load holding memory must not wait
// for another that waits for it). A first charge of a load no longer wanted
// (DecodeCancelScope) is refused. False when the bytes cannot fit: the
// caller fails with kTooLargeForBudget and allocates nothing. Without a
// scope on the thread the bytes are only compared with the limit.
bool ChargeDecodeMemory(int64_t bytes);

// The same check for a picture of width × height at `bytesPerPixel`, with
// `copies` whole pictures held at once (a decode and its working copy).
bool ChargePicture(int64_t width, int64_t height, int bytesPerPixel, int copies = 1);

}  // namespace qm::imaging
