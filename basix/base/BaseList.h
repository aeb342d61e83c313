#pragma once
// An intrusive doubly linked list element. There is no head object: any element stands
// for the list it is in (everything reachable through prev and next).

#include "basix/base/BasixExport.h"

class BASIX_API CBaseList {
public:
    explicit CBaseList(CBaseList* before = nullptr);
    CBaseList(const CBaseList& other);
    CBaseList& operator=(const CBaseList& other);
    virtual ~CBaseList();

    void disconnect();
    CBaseList* del();

    CBaseList* get_next() const { return next; }
    CBaseList* get_prev() const { return prev; }
    CBaseList* get_first();
    CBaseList* get_last();
    int get_num_elements() const;

    CBaseList* insert_after(CBaseList* after);
    CBaseList* insert_befor(CBaseList* before);
    CBaseList* insert_list_after(CBaseList* list);
    CBaseList* insert_list_befor(CBaseList* before);
    CBaseList* remove_list();
    CBaseList* invers_list();

    CBaseList* prev;
    CBaseList* next;
};
