/*
 * Couples a worker thread to its owner through two shared flags, one asking it to stop, one
 * telling that it is done. start() goes through end() first, because assigning to a thread object
 * that is still joinable would terminate the program.
 */
#include "finance/balancepass.h"

#include "data/documenttables.h"
#include "finance/chartofaccounts.h"

#include <utility>

namespace finance {

std::function<void(const std::string&, const std::function<bool()>&)> BalancePass::beforeSum;

BalancePass::BalancePass(Post post) : post_(std::move(post)) {}

BalancePass::~BalancePass() { end(); }

void BalancePass::end()
{
    ended_->store(true);
    // A joined thread is no longer joinable, so end() may be called repeatedly.
    if (thread_.joinable()) thread_.join();
}

void BalancePass::start(std::vector<std::string> accountIds, std::string storeId, Deliver deliver)
{
    end();
    // Each pass has its own flags: what an ended pass posted still sees its own flag set.
    ended_ = std::make_shared<std::atomic<bool>>(false);
    finished_ = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([ids = std::move(accountIds), store = std::move(storeId), deliver = std::move(deliver),
                           ended = ended_, finished = finished_, post = post_] {
        for (const std::string& id : ids) {
            if (ended->load()) break;
            if (beforeSum) beforeSum(id, [&ended] { return ended->load(); });
            // The pass may have been ended during beforeSum; this spares the query.
            if (ended->load()) break;
            std::string failure;
            const double balance = documentTables.sumAccountMovements(id, store, failure);
            const std::string text = failure.empty() ? balanceText(balance) : std::string();
            // The flag is read once more when the call runs, as it may have waited in the queue.
            post([id, text, failure, ended, deliver] {
                if (!ended->load()) deliver(id, text, failure);
            });
        }
        finished->store(true);
    });
}

}  // namespace finance
