#pragma once
// The account list's balance pass: one worker thread sums the accounts of the list shown, one at a
// time, and hands each balance to the window thread, which writes it into the row that holds that
// account's ID. At most one pass runs; ending it (a refill, the window going) waits for the worker,
// and what it handed over afterwards is dropped. The worker touches no window and shows nothing.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace finance {

class BalancePass {
public:
    // Runs a call on the window thread, later (the window's event loop).
    using Post = std::function<void(std::function<void()>)>;
    // On the window thread: the account's balance text ("" with failure when its sum failed).
    using Deliver = std::function<void(const std::string& accountId, const std::string& balance, const std::string& failure)>;

    explicit BalancePass(Post post);
    ~BalancePass();
    BalancePass(const BalancePass&) = delete;
    BalancePass& operator=(const BalancePass&) = delete;

    // Ends a running pass, then starts one over the accounts in list order for the store.
    void start(std::vector<std::string> accountIds, std::string storeId, Deliver deliver);
    // Ends the running pass and waits for its worker; nothing it handed over is delivered.
    void end();
    bool running() const { return thread_.joinable() && !finished_->load(); }

    // For tests: called on the worker before each account's sum, with whether the pass was ended.
    static std::function<void(const std::string& accountId, const std::function<bool()>& ended)> beforeSum;

private:
    Post post_;
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> ended_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> finished_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace finance
