// Construction and binding members that every section class shares: each
// class binds to its own section id, takes its class name from the start-up
// tables, and attaches its field list (or none) when loaded.
#pragma once

#include <string>
#include <utility>

#include "HdrStatics.h"

#define PF_SECTION_CLASS_DECLS(C)                                       \
  C(const int& ver, const int& order);                                  \
  C(const std::string& bytes, const int& ver, const int& order);        \
  ~C() override;                                                        \
  int init(const int& ver, const int& order);                           \
  int assign(const std::string& bytes, const int& ver, const int& order); \
  int assign(std::string&& bytes, const int& ver, const int& order);      \
  int size() const override;

// Everything but the constructor from bytes (see PF_SECTION_BYTES_CTOR).
#define PF_SECTION_CLASS_DEFS(C, SEC, LIST)                                                            \
  C::C(const int& ver, const int& order) { constructByInit(hdrStatics().C##Name, SEC, ver, order); }   \
  C::~C() = default;                                                                                   \
  int C::init(const int& ver, const int& order) { return GESubSec::init(SEC, ver, order); }            \
  int C::assign(const std::string& bytes, const int& ver, const int& order) {                          \
    return assignOrExit(SEC, bytes, ver, order, LIST);                                                 \
  }                                                                                                    \
  int C::assign(std::string&& bytes, const int& ver, const int& order) {                               \
    return assignOrExit(SEC, std::move(bytes), ver, order, LIST);                                      \
  }                                                                                                    \
  int C::size() const { return static_cast<int>(buf.size()); }

#define PF_SECTION_BYTES_CTOR(C)                                             \
  C::C(const std::string& bytes, const int& ver, const int& order) {         \
    name = hdrStatics().C##Name;                                             \
    assign(bytes, ver, order);                                               \
  }

// The field-order list of a class that has one: the table order.
#define PF_FIELD_LIST_DEFS(C)                                               \
  const FieldList& C::fieldList() { return hdrStatics().C##List; }          \
  void C::initFieldList(FieldList& list) { list = catalogue(); }
