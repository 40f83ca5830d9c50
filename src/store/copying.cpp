/*
 * Opens the source, creates and opens the target, then copies inside a transaction on the target;
 * each step runs only after the previous one succeeded, and both files are closed on every path.
 */
#include "store/copying.h"

#include "store/transaction.h"

namespace vorn::store {

Error copyKeyedFile(KeyedFile& from, KeyedFile& to) {
    Error error = from.open();
    if (error == Error::None) error = to.create();
    if (error == Error::None) error = to.open();
    if (error == Error::None) {
        Transaction transaction;
        error = transaction.begin({&to});
        if (error == Error::None) error = from.copyTo(to);
        if (error == Error::None) error = transaction.commit();
    }
    from.close();
    to.close();
    return error;
}

}  // namespace vorn::store
