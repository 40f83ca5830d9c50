/*
 * Keeps the two rules between a parent file and its child file, each inside one transaction over
 * both files. A delete first searches the children by the linking key and goes ahead only on
 * not-found. A put-back whose number changed then rewrites every child that still carries the old
 * number.
 */
#include "store/referential.h"

#include "store/messages.h"
#include "store/transaction.h"

namespace vorn::store {

DeleteResult deleteUnlessReferenced(KeyedFile& parent, int parentField, const ChildLink& child, Error& error) {
    Transaction transaction;
    error = transaction.begin({&parent, &child.file});
    if (error != Error::None) return DeleteResult::Failed;
    // The child buffer is cleared so that only the link field holds a value, copied from the
    // parent's field and converted if one is Real and the other an integer.
    child.file.clear();
    child.file.record().assign(child.field, parent.record(), parentField);
    error = child.file.get(child.key);
    if (error == Error::None) {
        transaction.rollback();
        ui::host().message(messages::referentialDeleteError(child.file.label()));
        return DeleteResult::Referenced;
    }
    // A read error other than not-found ends in Failed, with error set to it.
    if (error != Error::RecordNotFound) return DeleteResult::Failed;
    // The record last read is still the parent's: its deletion checks for other stations.
    error = parent.erase();
    if (error == Error::None) error = transaction.commit();
    return error == Error::None ? DeleteResult::Deleted : DeleteResult::Failed;
}

Error putBackRenumbering(KeyedFile& parent, int parentField, std::int64_t oldNumber, const ChildLink& child) {
    // Every early return leaves the transaction to roll back as it ends.
    Transaction transaction;
    Error error = transaction.begin({&parent, &child.file});
    if (error != Error::None) return error;
    error = parent.putBack();
    if (error != Error::None) return error;
    const std::int64_t newNumber = parent.record().number(parentField);
    // Each pass finds one child still holding the old number and gives it the new one, so the next
    // search finds the next child; the loop ends at the first not-found. Example: disk 2
    // renumbered to 5 with three files on it takes three passes and a fourth search. Equal numbers
    // skip the loop.
    while (newNumber != oldNumber) {
        child.file.clear();
        child.file.record().setNumber(child.field, oldNumber);
        error = child.file.get(child.key);
        if (error == Error::RecordNotFound) break;
        if (error != Error::None) return error;
        child.file.record().setNumber(child.field, newNumber);
        error = child.file.putBack();
        if (error != Error::None) return error;
    }
    return transaction.commit();
}

}  // namespace vorn::store
