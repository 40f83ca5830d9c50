// The two rules between a parent file and the child file that refers to it by number or
// code: a parent is not deleted while children refer to it, and a parent's new number is
// carried to its children in the same transaction.
#pragma once

#include "store/error.h"
#include "store/keyed_file.h"

#include <cstdint>

namespace vorn::store {

// How a child file refers to its parent: `field` holds the parent's value and `key` reads
// the children by it (MULTSETF, MSF:BY_DISK, MSF:FDISK).
struct ChildLink {
    KeyedFile& file;
    int key;
    int field;
};

enum class DeleteResult {
    Deleted,
    Referenced,  // a child refers to the record; the referential message has been shown
    Failed,      // see the error
};

// Deletes the parent's record last read, whose `parentField` the children refer to, unless
// a child refers to it. Both files must be open; the check and the delete are one
// transaction.
DeleteResult deleteUnlessReferenced(KeyedFile& parent, int parentField, const ChildLink& child, Error& error);

// Puts the parent's record back and, when its `parentField` changed from `oldNumber`, moves
// every child with the old number to the new one, all in one transaction: on any error
// nothing has changed. Both files must be open.
Error putBackRenumbering(KeyedFile& parent, int parentField, std::int64_t oldNumber, const ChildLink& child);

}  // namespace vorn::store
