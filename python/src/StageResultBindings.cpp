#include "RecordBinding.h"
#include "RecordBindings.h"
#include "settings/SpareStageBlock.h"
#include "settings/Stage1Result.h"
#include "settings/Stage2Result.h"
#include "settings/Stage3Result.h"

namespace pcb::python {
namespace {

// The members every learn-stage result begins with, in their order.
template <class X>
void bindResultHead(RecordBinding<X>& r) {
  r.field("stamp", &X::stamp);
  r.field("spare_block1", &X::spareBlock1);
  r.field("spare_block2", &X::spareBlock2);
  r.field("state", &X::state, "0 after a failed read");
}

}  // namespace

void bindStageResults(py::module_& m) {
  {
    using X = SpareStageBlock;
    RecordBinding<X> r0(m, "SpareStageBlock",
                        "The block that follows the load stamp of every learn-stage result, twice. "
                        "No reader fills it; clients see these defaults.");
    r0.field("word", &X::word);
    r0.field("values", &X::values);
    r0.field("number", &X::number);
  }
  {
    using X = Stage1Result;
    RecordBinding<X> r0(m, "Stage1Result",
                        "Result of learn stage one (image matching) for one camera, read from "
                        "\"Stage1/ccd<N>.json\". Every key is required; fields are plain values.");
    bindResultHead(r0);
    r0.field("spare_value", &X::spareValue);
    r0.field("camera_center", &X::cameraCenter);
    r0.field("spare_word1", &X::spareWord1);
    r0.field("spare_word2", &X::spareWord2);
    r0.field("match_ref", &X::matchRef);
    r0.field("match_online", &X::matchOnline);
  }
  {
    using X = HistStats;
    RecordBinding<X> r0(m, "HistStats", "\"panelStats\": \"histStats\" of the stage two result.");
    r0.field("conductor_gl", &X::conductorGL);
    r0.field("conductor_area_pct", &X::conductorAreaPCT);
    r0.field("low_laminate_gl", &X::lowLaminateGL);
    r0.field("low_laminate_area_pct", &X::lowLaminateAreaPCT);
    r0.field("low_laminate_lower_gl", &X::lowLaminateLowerGL);
    r0.field("high_laminate_gl", &X::highLaminateGL);
    r0.field("high_laminate_area_pct", &X::highLaminateAreaPCT);
    r0.field("high_laminate_upper_gl", &X::highLaminateUpperGL);
  }
  {
    using X = RegistrationPair;
    RecordBinding<X> r1(m, "RegistrationPair",
                        "One point pair found between the online image and the reference.");
    r1.field("id", &X::id);
    r1.field("online_point", &X::onlinePoint);
    r1.field("ref_point", &X::refPoint);
  }
  {
    using X = Stage2Result;
    RecordBinding<X> r2(m, "Stage2Result",
                        "Result of learn stage two (colour and grey-level model) for one camera, "
                        "read from \"Stage2/ccd<N>.json\"; the two histogram images beside it are "
                        "read by the stage loader. Every key is required; fields are plain values. "
                        "Copies share the pixels of the two images.");
    bindResultHead(r2);
    r2.field("etch_size", &X::etchSize);
    r2.field("spare_value", &X::spareValue);
    r2.field("color_mode", &X::colorMode);
    r2.field("color_weight", &X::colorWeight);
    r2.field("spare_weight", &X::spareWeight);
    r2.field("gray_weight", &X::grayWeight);
    r2.field("binarizate_thresh", &X::binarizateThresh);
    r2.field("binarization", &X::binarization);
    r2.field("panel_info", &X::panelInfo);
    r2.field("conductor_hist_1d", &X::conductorHist1D,
             "\"ccd<N>_conductorHist1D.png\", empty when missing");
    r2.field("laminate_hist_1d", &X::laminateHist1D,
             "\"ccd<N>_laminateHist1D.png\", empty when missing");
    r2.field("hist_stats", &X::histStats);
    r2.field("condutor_rgb", &X::condutorRGB);
    r2.field("laminate_rgb", &X::laminateRGB);
    r2.field("registration", &X::registration);
    {
      using X = decltype(Stage2Result::etchSize);
      RecordBinding<X> r3(r2.handle(), "EtchSize", "The \"EtchSize\" section.");
      r3.field("valid", &X::valid);
      r3.field("global_", &X::global, "\"global\" (a Python keyword, hence the underscore)");
      r3.field("local", &X::local);
    }
    {
      using X = decltype(Stage2Result::colorWeight);
      RecordBinding<X> r4(r2.handle(), "ColorWeight", "The \"ColorWeight\" section.");
      r4.field("red", &X::red);
      r4.field("green", &X::green);
      r4.field("blue", &X::blue);
      r4.field("bias", &X::bias);
    }
    {
      using X = decltype(Stage2Result::grayWeight);
      RecordBinding<X> r5(r2.handle(), "GrayWeight", "The \"GrayWeight\" section.");
      r5.field("gray", &X::gray);
      r5.field("bias", &X::bias);
    }
    {
      using X = decltype(Stage2Result::binarization);
      RecordBinding<X> r6(r2.handle(), "Binarization", "The \"Binarization\" section.");
      r6.field("spare_thresh1", &X::spareThresh1);
      r6.field("spare_thresh2", &X::spareThresh2);
      r6.field("absolute_low_thresh", &X::absoluteLowThresh);
      r6.field("absolute_high_thresh", &X::absoluteHighThresh);
      r6.field("laminate_low_gray_level", &X::laminateLowGrayLevel);
      r6.field("laminate_high_gray_level", &X::laminateHighGrayLevel);
      r6.field("conductor_gray_level", &X::conductorGrayLevel);
      r6.field("spare_thresh3", &X::spareThresh3);
      r6.field("spare_count1", &X::spareCount1);
      r6.field("spare_count2", &X::spareCount2);
      r6.field("spare_count3", &X::spareCount3);
      r6.field("spare_count4", &X::spareCount4);
    }
    {
      using X = decltype(Stage2Result::panelInfo);
      RecordBinding<X> r7(r2.handle(), "PanelInfo", "The \"PanelInfo\" section.");
      r7.field("laminate_thresh", &X::laminateThresh);
      r7.field("conductor_thresh", &X::conductorThresh);
    }
    {
      using X = decltype(Stage2Result::registration);
      RecordBinding<X> r8(r2.handle(), "Registration", "The \"Registration\" section.");
      r8.field("valid", &X::valid);
      r8.field("keys", &X::keys);
    }
  }
  {
    using X = Stage3Result;
    RecordBinding<X> r0(m, "Stage3Result",
                        "Result of learn stage three (registration) for one camera, read from "
                        "\"Stage3/ccd<N>.json\". Every key is required; fields are plain values.");
    bindResultHead(r0);
    r0.field("ref_offset", &X::refOffset);
    r0.field("ref_offset_rotated", &X::refOffsetRotated);
    r0.field("thin_length", &X::thinLength);
    r0.field("drill_thickness", &X::drillThickness);
    r0.field("image_size", &X::imageSize);
    r0.field("board_corner", &X::boardCorner);
    r0.field("ref_corner", &X::refCorner);
    {
      using X = decltype(Stage3Result::boardCorner);
      RecordBinding<X> r1(r0.handle(), "BoardCorner", "The \"BoardCorner\" section.");
      r1.field("valid", &X::valid);
      r1.field("table_point", &X::tablePoint);
      r1.field("table_to_image", &X::tableToImage,
               "table-to-image mapping, coefficient k = element k");
    }
    {
      using X = decltype(Stage3Result::refCorner);
      RecordBinding<X> r2(r0.handle(), "RefCorner", "The \"RefCorner\" section.");
      r2.field("valid", &X::valid);
      r2.field("point", &X::point);
    }
  }
}

}  // namespace pcb::python
