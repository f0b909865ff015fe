// The camera roll: Photos.sqlite lists two pictures (with thumbnails) while
// a third still lies in the roll unreferenced, as after a deletion.
#include <string>

#include "demo/demo_apps.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"

namespace {

// A JFIF header, noise, and the end-of-image marker.
std::string JpegBytes(DemoRandom& random, int length) {
    std::string bytes("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x48\x00\x48\x00\x00", 20);
    while (static_cast<int>(bytes.size()) < length - 2)
        bytes += static_cast<char>(random.Below(256));
    return bytes + "\xff\xd9";
}

struct DemoPicture {
    const char* fileName;  // CameraRollDomain Media/DCIM/100APPLE/<fileName>
    const char* exifTime;  // or nullptr: not in the library
    int width;
    int height;
    int sizeBytes;
};

const DemoPicture kPictures[] = {
    {"IMG_0001.JPG", "2017:05:01 10:15:32", 4032, 3024, 3000},
    {"IMG_0002.JPG", "2017:10:03 17:40:08", 3024, 4032, 2600},
    {"IMG_0003.JPG", nullptr, 4032, 3024, 2200},
};

}  // namespace

void WriteDemoPhotos(BackupBuilder& builder) {
    DemoRandom random(0x9407057);
    StoredDatabase db(builder, "CameraRollDomain", "Media/PhotoData/Photos.sqlite", "Photos.sql");
    int64_t asset = 0;
    for (const DemoPicture& picture : kPictures) {
        const std::string name = picture.fileName;
        builder.AddFile("CameraRollDomain", "Media/DCIM/100APPLE/" + name,
                        JpegBytes(random, picture.sizeBytes), kStoredFileTime);
        if (!picture.exifTime) continue;  // a picture the library no longer lists
        ++asset;
        builder.AddFile("CameraRollDomain",
                        "Media/PhotoData/Thumbnails/V2/DCIM/100APPLE/" + name + "/5003.JPG",
                        JpegBytes(random, 400), kStoredFileTime);
        const double created = static_cast<double>(kStart2017) + random.Amount(0, 360 * 86400);
        db.Put("ZGENERICASSET", {{"Z_PK", asset},
                                 {"Z_ENT", 33},
                                 {"Z_OPT", 1},
                                 {"ZCOMPLETE", 1},
                                 {"ZHEIGHT", picture.height},
                                 {"ZKIND", 0},
                                 {"ZWIDTH", picture.width},
                                 {"ZADDITIONALATTRIBUTES", asset},
                                 {"ZDATECREATED", created},
                                 {"ZDIRECTORY", "DCIM/100APPLE"},
                                 {"ZFILENAME", name},
                                 {"ZUUID", random.Uuid()}});
        db.Put("ZADDITIONALASSETATTRIBUTES", {{"Z_PK", asset},
                                              {"Z_ENT", 1},
                                              {"Z_OPT", 1},
                                              {"ZORIGINALFILESIZE", picture.sizeBytes},
                                              {"ZORIGINALHEIGHT", picture.height},
                                              {"ZORIGINALWIDTH", picture.width},
                                              {"ZASSET", asset},
                                              {"ZEXIFTIMESTAMPSTRING", picture.exifTime},
                                              {"ZORIGINALFILENAME", name}});
    }
    db.Finish();
}
