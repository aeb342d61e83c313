#pragma once
// Intrusive doubly linked chain node. A chain is addressed by its first node; there is
// no list object. Attached objects of a contour point, internal elements of a piece and
// the link chain of a piece and its companion pieces are all chains of these nodes.

class CListNode {
public:
    // Links the new node in front of `before` (nowhere when null).
    explicit CListNode(CListNode* before = nullptr);
    // The destructor unlinks, so deleting a node never leaves its neighbours dangling.
    virtual ~CListNode();

    CListNode* GetPrev() const { return previous; }
    CListNode* GetNext() const { return next; }

    // Joins the neighbours to each other and clears both links.
    void Unlink();
    // Unlinks, then links this node in front of / after `other`; null only unlinks.
    CListNode* InsertBefore(CListNode* other);
    CListNode* InsertAfter(CListNode* other);
    // Deletes every node of the chain this node is in, this node last; returns null.
    CListNode* DeleteChain();

    // First and last node of the chain this node is in.
    CListNode* GetHead();
    CListNode* GetTail();
    // Turns the chain this node is in round; returns the new head (the former last node).
    CListNode* ReverseChain();
    // Links the chain from this node to its last node in front of `node`, whose previous
    // node (when there is one) now leads to this node; null cuts the chain loose at both
    // ends. A node before this one is left at the end of its own chain; a `node` inside
    // the chain itself changes nothing (the chain would run in a circle). Returns this.
    CListNode* LinkChainBefore(CListNode* node);

protected:
    // A copied node belongs to no chain; an assigned node keeps its own links.
    CListNode(const CListNode&) : previous(nullptr), next(nullptr) {}
    CListNode& operator=(const CListNode&) { return *this; }

private:
    CListNode* previous = nullptr;
    CListNode* next = nullptr;
};
