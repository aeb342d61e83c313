// The cabinet a made-to-measure document is packed into when it is stored as a .cwb file:
// x.cwb (in any letter case) gets x.CAB beside it, holding one MSZIP member named x.cwb.
// The document's store calls PackDocumentCabinet after writing the file and hands on the
// result; the bytes are the ones it stored.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace renderix {

// The most one cabinet holds. A larger one would need a set of cabinets, which this
// packing does not write: the document is refused instead.
constexpr std::uint64_t kMaxCabinetBytes = 15300000;

enum class CabinetOutcome {
    Written,
    NotCabinetDocument,  // the path does not end in "cwb": nothing to pack
    Unavailable,         // this build cannot write cabinets
    TooLarge,            // the cabinet would pass kMaxCabinetBytes
    Failed,
};

struct CabinetPackResult {
    CabinetOutcome outcome = CabinetOutcome::Failed;
    std::string cabinetPath;
    // What the user is told: empty when there was nothing to pack.
    std::string message;

    // 1 when the cabinet was written, 0 otherwise.
    int Packed() const { return outcome == CabinetOutcome::Written ? 1 : 0; }
};

// Whether the path's last three characters are "cwb", in any letter case.
bool IsCabinetDocument(std::string_view documentPath);
// The document's path with its extension replaced by ".CAB".
std::string CabinetPathFor(const std::string& documentPath);

// Packs bytes, the document stored at documentPath, into its cabinet. The member takes the
// document file's time and attributes when the file is there. A cabinet already at the
// path stays as it was unless the new one is written whole.
CabinetPackResult PackDocumentCabinet(const std::string& documentPath, std::string_view bytes);

}  // namespace renderix
