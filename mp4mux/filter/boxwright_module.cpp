// Boxwright.so: the in-process server of the MP4 writer filter and its
// property page.
#include "com/server.h"
#include "mux_property_page.h"
#include "mux_writer_filter.h"

namespace {

// The key of each class: its name and this module, which serves it.
#define BOXWRIGHT_CLASS_KEY(name)           \
  "HKCR\n"                                  \
  "{\n"                                     \
  "  NoRemove CLSID\n"                      \
  "  {\n"                                   \
  "    ForceRemove %CLSID% = s '" name      \
  "'\n"                                     \
  "    {\n"                                 \
  "      InprocServer32 = s '%MODULE%'\n"   \
  "      {\n"                               \
  "        val ThreadingModel = s 'Both'\n" \
  "      }\n"                               \
  "    }\n"

// The class key, and the filter's entry in the media graph's filter category
// with its name, merit (never picked by intelligent connect) and two inputs.
constexpr char kWriterScript[] =
    BOXWRIGHT_CLASS_KEY("Varnoth MPEG4 MUX Writer") R"(    NoRemove {083863F1-70DE-11D0-BD40-00A0C911CE86}
    {
      NoRemove Instance
      {
        ForceRemove %CLSID%
        {
          val FriendlyName = s 'Varnoth MPEG4 MUX Writer'
          val CLSID = s '%CLSID%'
          val Merit = d 2097152
          Pins
          {
            Input0
            {
              val Direction = d 0
              val Rendered = d 0
              val Zero = d 0
              val Many = d 0
              val MajorType = s '{00000000-0000-0000-0000-000000000000}'
              val SubType = s '{00000000-0000-0000-0000-000000000000}'
            }
            Input1
            {
              val Direction = d 0
              val Rendered = d 0
              val Zero = d 0
              val Many = d 0
              val MajorType = s '{00000000-0000-0000-0000-000000000000}'
              val SubType = s '{00000000-0000-0000-0000-000000000000}'
            }
          }
        }
      }
    }
  }
}
)";

// The page is a class of its own, with no entry among the filters.
constexpr char kPageScript[] = BOXWRIGHT_CLASS_KEY("AacEnc PropertyPage") R"(  }
}
)";

const vs::ClassEntry kClasses[] = {
    {CLSID_Mpeg4MuxWriter, &CMpeg4MuxWriter::Create, kWriterScript},
    {CLSID_Mpeg4MuxPropertyPage, &CreateFromInstance<&CMpeg4MuxPropertyPage::CreateInstance>, kPageScript},
};

vs::ComServer g_server(kClasses);

}  // namespace

VS_COM_SERVER_ENTRY_POINTS(g_server)
