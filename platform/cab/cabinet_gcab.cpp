// Cabinets through libgcab. Everything is read from and built in memory: a cabinet from
// outside is checked whole before one file is written, and a new cabinet reaches the disk
// only through one atomic save.
#include <gio/gio.h>
#include <libgcab.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/cab/cabinet.h"
#include "platform/fileio.h"

namespace platform::cab {

namespace {

// Cabinet members and their data offsets are 32-bit.
constexpr std::size_t kMaxCabinetFile = std::size_t(1) << 32;

// Takes over error and frees it, so the caller must not use it afterwards; the text is copied out
// first. The fallback serves a null error as well as one without a message.
std::string TakeError(GError* error, const char* fallback)
{
    std::string text = error && error->message ? error->message : fallback;
    if (error)
        g_error_free(error);
    return text;
}

// A loaded cabinet and the bytes it reads from, which must live as long as it does.
struct Loaded {
    // These stay null until made, so the destructor can release whatever the constructor got to. A
    // null cabinet is how callers tell that loading failed, with the reason in error.
    GBytes* bytes = nullptr;
    GInputStream* stream = nullptr;
    GCabCabinet* cabinet = nullptr;
    std::string error;

    explicit Loaded(const std::string& path)
    {
        ReadProblem problem = ReadProblem::None;
        std::optional<std::string> data = ReadWholeFile(path, kMaxCabinetFile, problem);
        if (!data) {
            error = problem == ReadProblem::Missing ? "the cabinet " + path + " does not exist"
                                                    : "the cabinet " + path + " cannot be read";
            return;
        }
        // g_bytes_new copies the data, so the string may go when the constructor ends.
        bytes = g_bytes_new(data->data(), data->size());
        stream = g_memory_input_stream_new_from_bytes(bytes);
        cabinet = gcab_cabinet_new();
        GError* e = nullptr;
        if (!gcab_cabinet_load(cabinet, stream, nullptr, &e)) {
            error = path + " is no readable cabinet: " + TakeError(e, "unknown error");
            // Released and nulled here so that the destructor does not release it again; stream
            // and bytes are left to the destructor.
            g_object_unref(cabinet);
            cabinet = nullptr;
        }
    }
    ~Loaded()
    {
        // Users go before what they use: cabinet, then stream, then bytes.
        if (cabinet)
            g_object_unref(cabinet);
        if (stream)
            g_object_unref(stream);
        if (bytes)
            g_bytes_unref(bytes);
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    // Needs a loaded cabinet, so callers test cabinet first. The files of each folder are
    // flattened into one list in order; a null name becomes "", which IsSafeMemberName refuses.
    std::vector<Member> Members() const
    {
        std::vector<Member> out;
        GPtrArray* folders = gcab_cabinet_get_folders(cabinet);
        for (guint i = 0; folders && i < folders->len; ++i) {
            GSList* files = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, i)));
            for (GSList* f = files; f; f = f->next) {
                GCabFile* file = GCAB_FILE(f->data);
                const char* name = gcab_file_get_name(file);
                out.push_back({name ? name : "", gcab_file_get_size(file), gcab_file_get_attributes(file)});
            }
            // Frees the list cells only; the files stay with their folder.
            g_slist_free(files);
        }
        return out;
    }
};

// libgcab calls this for each member it is about to extract: FALSE skips that member, TRUE lets it
// be written.
gboolean TakeSafeMember(GCabFile* file, gpointer)
{
    const char* name = gcab_file_get_name(file);
    if (!name || !IsSafeMemberName(name))
        return FALSE;
    // libgcab's own extract name turns "\" into a folder; the name was checked plain.
    gcab_file_set_extract_name(file, name);
    return TRUE;
}

}  // namespace

bool Available(std::string* why)
{
    if (why)
        why->clear();
    return true;
}

PackResult PackOneFile(const std::string& cabinetPath, const std::string& memberName, std::string_view bytes,
                       const PackOptions& options)
{
    PackResult result;
    if (!IsSafeMemberName(memberName)) {
        result.error = "\"" + memberName + "\" cannot be a cabinet member's name";
        return result;
    }
    // The largest size let through is 4294967295, the highest a 32-bit field holds.
    if (bytes.size() >= kMaxCabinetFile) {
        result.tooLarge = true;
        result.error = "the file is too large for a cabinet";
        return result;
    }
    GCabCabinet* cabinet = gcab_cabinet_new();
    GCabFolder* folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GCabFile* file = gcab_file_new_with_bytes(memberName.c_str(), data);
    GDateTime* when = g_date_time_new_from_unix_local(options.modified ? gint64(*options.modified)
                                                                       : gint64(std::time(nullptr)));
    // GLib gives null for a time it cannot represent; the date is then left unset here.
    if (when)
        gcab_file_set_date_time(file, when);
    // Keeps just the four documented bits, 0x01 + 0x02 + 0x04 + 0x20 = 0x27; a value of 0x30 would
    // become 0x20.
    gcab_file_set_attributes(file, options.attributes & 0x27u);
    GOutputStream* out = g_memory_output_stream_new_resizable();
    GError* e = nullptr;
    // The chain stops at the first step that fails, so e is set at most once, as GError requires.
    // The stream is closed before its buffer is read below.
    bool built = gcab_folder_add_file(folder, file, FALSE, nullptr, &e) &&
                 gcab_cabinet_add_folder(cabinet, folder, &e) &&
                 gcab_cabinet_write_simple(cabinet, out, nullptr, nullptr, nullptr, &e) &&
                 g_output_stream_close(out, nullptr, &e);
    if (!built) {
        result.error = "the cabinet could not be made: " + TakeError(e, "unknown error");
    } else {
        // p points into the stream's own buffer, so out must stay alive until the write is done.
        const auto* p =
            static_cast<const char*>(g_memory_output_stream_get_data(G_MEMORY_OUTPUT_STREAM(out)));
        const std::size_t n = g_memory_output_stream_get_data_size(G_MEMORY_OUTPUT_STREAM(out));
        result.cabinetBytes = n;
        // The limit itself is allowed: with 1000, a cabinet of 1000 bytes is written and one of
        // 1001 is tooLarge. cabinetBytes is set in either case.
        if (options.maxCabinetBytes != 0 && n > options.maxCabinetBytes) {
            result.tooLarge = true;
            result.error = "the cabinet would hold " + std::to_string(n) + " bytes, more than the " +
                           std::to_string(options.maxCabinetBytes) + " one cabinet may hold";
        } else if (!WriteFileAtomically(cabinetPath, std::string_view(p, n))) {
            result.error = "the cabinet " + cabinetPath + " could not be written";
        } else {
            result.ok = true;
        }
    }
    // Success and failure both come through here once the objects exist, so each reference made
    // above is dropped once.
    g_object_unref(out);
    if (when)
        g_date_time_unref(when);
    g_object_unref(file);
    g_bytes_unref(data);
    g_object_unref(folder);
    g_object_unref(cabinet);
    return result;
}

ListResult List(const std::string& cabinetPath)
{
    ListResult result;
    Loaded cab(cabinetPath);
    if (!cab.cabinet) {
        result.error = cab.error;
        return result;
    }
    result.members = cab.Members();
    result.ok = true;
    return result;
}

ExtractResult ExtractAll(const std::string& cabinetPath, const std::string& folder)
{
    ExtractResult result;
    Loaded cab(cabinetPath);
    if (!cab.cabinet) {
        result.error = cab.error;
        return result;
    }
    const std::vector<Member> members = cab.Members();
    // The names are checked before the staging folder is made, so a refusal leaves the disk
    // untouched.
    for (const Member& m : members) {
        if (!IsSafeMemberName(m.name)) {
            result.error = "the cabinet " + cabinetPath + " holds the member \"" + m.name +
                           "\", whose name leads outside the folder; nothing was extracted";
            return result;
        }
    }
    // Into a private folder first, so that a cabinet that breaks off midway leaves nothing.
    std::string staging = folder + "/.cabinet-XXXXXX";
    // mkdtemp writes the real name over the XXXXXX in place, which is why it gets the string's
    // writable buffer. It fails when folder does not exist.
    if (!::mkdtemp(staging.data())) {
        result.error = "nothing can be extracted into " + folder;
        return result;
    }
    GFile* target = g_file_new_for_path(staging.c_str());
    GError* e = nullptr;
    bool done = gcab_cabinet_extract(cab.cabinet, target, TakeSafeMember, nullptr, nullptr, nullptr, &e);
    g_object_unref(target);
    if (!done)
        result.error =
            "the cabinet " + cabinetPath + " could not be extracted: " + TakeError(e, "unknown error");
    std::error_code ec;
    // Staging lies inside folder, so moving a member is a plain rename within it and copies no
    // data.
    for (std::size_t i = 0; done && i < members.size(); ++i) {
        const std::string to = folder + "/" + members[i].name;
        std::filesystem::rename(staging + "/" + members[i].name, to, ec);
        if (ec) {
            done = false;
            result.error = to + " could not be written: " + ec.message();
            break;
        }
        result.written.push_back(to);
    }
    // Runs after success and failure alike. It overwrites ec, so the error text has to be built
    // before this.
    std::filesystem::remove_all(staging, ec);
    if (!done) {
        for (const std::string& w : result.written)
            std::filesystem::remove(w, ec);
        result.written.clear();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace platform::cab
