/*
 * Keeps the links of neighbouring nodes in agreement: when a's next is b, b's previous is a. Both
 * insertions begin with Unlink and the destructor runs it, so a node can move or die without
 * separate detaching. Whole-chain operations find their ends by walking the links.
 */
#include "patrona/piece/ListNode.h"

CListNode::CListNode(CListNode* before)
{
    if (before)
        InsertBefore(before);
}

CListNode::~CListNode() { Unlink(); }

void CListNode::Unlink()
{
    if (previous)
        previous->next = next;
    if (next)
        next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

CListNode* CListNode::InsertBefore(CListNode* other)
{
    // Were this node still directly before other, other->previous would be this node and it would
    // link to itself. Passing the node itself just unlinks it.
    Unlink();
    if (!other || other == this)
        return this;
    previous = other->previous;
    if (previous)
        previous->next = this;
    next = other;
    other->previous = this;
    return this;
}

CListNode* CListNode::InsertAfter(CListNode* other)
{
    Unlink();
    if (!other || other == this)
        return this;
    next = other->next;
    if (next)
        next->previous = this;
    previous = other;
    other->next = this;
    return this;
}

CListNode* CListNode::DeleteChain()
{
    // Each deletion unlinks its node, so the neighbour links below always see the
    // chain as it is now.
    while (next)
        delete next;
    while (previous)
        delete previous;
    delete this;
    return nullptr;
}

CListNode* CListNode::GetHead()
{
    CListNode* node = this;
    while (node->previous)
        node = node->previous;
    return node;
}

CListNode* CListNode::GetTail()
{
    CListNode* node = this;
    while (node->next)
        node = node->next;
    return node;
}

CListNode* CListNode::ReverseChain()
{
    CListNode* head = GetTail();
    for (CListNode* node = GetHead(); node;) {
        // Saved first, because the swap overwrites next.
        CListNode* following = node->next;
        node->next = node->previous;
        node->previous = following;
        node = following;
    }
    return head;
}

CListNode* CListNode::LinkChainBefore(CListNode* node)
{
    CListNode* last = GetTail();
    for (CListNode* n = this; node && n; n = n->next)
        if (n == node)
            return this;
    // The cut comes before node's links are read: in A-B-C, B.LinkChainBefore(A) detaches A, then
    // appends it, giving B-C-A.
    if (previous)
        previous->next = nullptr;
    previous = nullptr;
    if (!node)
        return this;
    previous = node->previous;
    if (previous)
        previous->next = this;
    last->next = node;
    node->previous = last;
    return this;
}
