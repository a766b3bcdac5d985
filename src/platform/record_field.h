#pragma once
// Fixed-layout binary records described by one field table.
//
// A record is kept as its raw bytes; fields are read and written in place
// through typed descriptors, so bytes that no field describes (reserved
// ranges, text tails) survive every load and save untouched.
//
// A record header lists its layout once, as an X-macro of rows
//   X(Kind, Name, offset, width)
// with the offset and width exactly as the file format documents them, and
// expands it twice:
//   CORVANTA_DECLARE_FIELDS(MY_LAYOUT)   ->  inline constexpr KindField Name{offset, width};
//   CORVANTA_FIELD_TABLE(kMyLayout, MY_LAYOUT) -> constexpr FieldInfo kMyLayout[] = {...};
// The table drives the layout tests (offsets tile the record with no gap or
// overlap) and, later, generic binding code.
//
// Kinds: Bool (1 byte, any non-zero is true, writes 1), U8, U16, I16, I32,
// U32, Date (8-byte double, days since 1899-12-30), Text (text[width - 1]
// slot) and Raw (opaque bytes: reserved ranges, nested tables).

#include <array>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/text_slot.h"

namespace corvanta {

enum class FieldKind { Bool, U8, U16, I16, I32, U32, Date, Text, Raw };

struct FieldInfo {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
  FieldKind kind;
};

namespace detail {
// Evaluated at compile time for every declared field: a width that does not
// match the kind stops the build.
consteval std::size_t CheckedWidth(std::size_t width, std::size_t expected) {
  if (width != expected) throw "field width does not match its kind";
  return width;
}
}  // namespace detail

#define CORVANTA_SCALAR_FIELD(KindName, Bytes_)                                              \
  struct KindName##Field {                                                                   \
    std::size_t offset;                                                                      \
    consteval KindName##Field(std::size_t off, std::size_t declared_width)                   \
        : offset(off + 0 * detail::CheckedWidth(declared_width, Bytes_)) {}                  \
    static constexpr std::size_t width = Bytes_;                                             \
  };
CORVANTA_SCALAR_FIELD(Bool, 1)
CORVANTA_SCALAR_FIELD(U8, 1)
CORVANTA_SCALAR_FIELD(U16, 2)
CORVANTA_SCALAR_FIELD(I16, 2)
CORVANTA_SCALAR_FIELD(I32, 4)
CORVANTA_SCALAR_FIELD(U32, 4)
CORVANTA_SCALAR_FIELD(Date, 8)
#undef CORVANTA_SCALAR_FIELD

// A text[N] slot: width = N + 1.
struct TextField {
  std::size_t offset;
  std::size_t width;
  constexpr std::size_t Capacity() const { return width - 1; }
};

// An opaque byte range (reserved bytes, nested tables).
struct RawField {
  std::size_t offset;
  std::size_t width;
};

#define CORVANTA_DECLARE_FIELD_ROW(Kind, Name, Offset, Width) \
  inline constexpr Kind##Field Name{Offset, Width};
#define CORVANTA_FIELD_INFO_ROW(Kind, Name, Offset, Width) \
  ::corvanta::FieldInfo{#Name, Offset, Width, ::corvanta::FieldKind::Kind},
#define CORVANTA_DECLARE_FIELDS(LAYOUT) LAYOUT(CORVANTA_DECLARE_FIELD_ROW)
#define CORVANTA_FIELD_TABLE(TableName, LAYOUT) \
  inline constexpr ::corvanta::FieldInfo TableName[] = {LAYOUT(CORVANTA_FIELD_INFO_ROW)};

// Typed access to fields of any byte range that holds a record. The caller
// guarantees the range covers the field (records are fixed-size arrays, and
// the layout tests prove every field lies inside its record).
class FieldAccess {
 public:
  static bool Get(std::span<const std::uint8_t> r, BoolField f) { return r[f.offset] != 0; }
  static void Set(std::span<std::uint8_t> r, BoolField f, bool v) { r[f.offset] = v ? 1 : 0; }
  static std::uint8_t Get(std::span<const std::uint8_t> r, U8Field f) { return r[f.offset]; }
  static void Set(std::span<std::uint8_t> r, U8Field f, std::uint8_t v) { r[f.offset] = v; }
  static std::uint16_t Get(std::span<const std::uint8_t> r, U16Field f) {
    return LoadLE<std::uint16_t>(&r[f.offset]);
  }
  static void Set(std::span<std::uint8_t> r, U16Field f, std::uint16_t v) {
    StoreLE(&r[f.offset], v);
  }
  static std::int16_t Get(std::span<const std::uint8_t> r, I16Field f) {
    return LoadLE<std::int16_t>(&r[f.offset]);
  }
  static void Set(std::span<std::uint8_t> r, I16Field f, std::int16_t v) {
    StoreLE(&r[f.offset], v);
  }
  static std::int32_t Get(std::span<const std::uint8_t> r, I32Field f) {
    return LoadLE<std::int32_t>(&r[f.offset]);
  }
  static void Set(std::span<std::uint8_t> r, I32Field f, std::int32_t v) {
    StoreLE(&r[f.offset], v);
  }
  static std::uint32_t Get(std::span<const std::uint8_t> r, U32Field f) {
    return LoadLE<std::uint32_t>(&r[f.offset]);
  }
  static void Set(std::span<std::uint8_t> r, U32Field f, std::uint32_t v) {
    StoreLE(&r[f.offset], v);
  }
  static double Get(std::span<const std::uint8_t> r, DateField f) {
    return LoadDoubleLE(&r[f.offset]);
  }
  static void Set(std::span<std::uint8_t> r, DateField f, double v) {
    StoreDoubleLE(&r[f.offset], v);
  }
  static std::string Get(std::span<const std::uint8_t> r, TextField f) {
    return ReadTextSlot(r.subspan(f.offset, f.width));
  }
  static void Set(std::span<std::uint8_t> r, TextField f, std::string_view v) {
    WriteTextSlot(r.subspan(f.offset, f.width), v);
  }
  static Bytes Get(std::span<const std::uint8_t> r, RawField f) {
    return Bytes(reinterpret_cast<const char*>(&r[f.offset]), f.width);
  }
  // Copies min(v.size(), width) bytes; the rest of the range is unchanged.
  static void Set(std::span<std::uint8_t> r, RawField f, std::string_view v);
};

// A fixed-size record held as its raw bytes, zero-filled when created.
template <std::size_t N>
struct FixedRecord {
  static constexpr std::size_t kSize = N;
  std::array<std::uint8_t, N> bytes{};

  std::span<std::uint8_t> Span() { return bytes; }
  std::span<const std::uint8_t> Span() const { return bytes; }

  template <typename F>
  auto Get(F field) const {
    return FieldAccess::Get(Span(), field);
  }
  template <typename F, typename V>
  void Set(F field, const V& value) {
    FieldAccess::Set(Span(), field, value);
  }

  // Raw view as text bytes, and loading from bytes: a shorter input fills
  // the first bytes and leaves the rest as it was; a longer one is cut.
  std::string_view View() const {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
  void Assign(std::string_view data) {
    const std::size_t n = data.size() < N ? data.size() : N;
    std::memcpy(bytes.data(), data.data(), n);
  }

  friend bool operator==(const FixedRecord&, const FixedRecord&) = default;
};

}  // namespace corvanta
