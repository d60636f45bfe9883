/*
 * Checks the scalloped clip path that PaperBothSidesClipper builds for a size. The tests count its
 * curve segments, test points at the top, bottom and straight sides, cover the reclip rule, and
 * check that the mask installed on a widget follows the widget's resizes.
 */
#include "quorvel/other/paper_both_side_clipper.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Counts the CurveToElement entries in the path. QPainterPath stores each curve as one
// CurveToElement followed by data elements, so this gives the number of curve segments.
int quadCount(const QPainterPath& path)
{
    int n = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        n += path.elementAt(i).type == QPainterPath::CurveToElement ? 1 : 0;
    return n;
}

TEST(PaperBothSidesClipperTest, FourHundredPixelsGiveFiftyScallopsOfEightOnEachEdge)
{
    const QPainterPath path = PaperBothSidesClipper().getClip(QSizeF(400, 300));
    // A width of 400 with 8-pixel scallops gives 50 curves per edge, and with two scalloped edges
    // that makes 100.
    EXPECT_EQ(quadCount(path), 100);

    // Middle of a bottom scallop: the paper stops 7.5 short of the edge; the joints touch it.
    EXPECT_TRUE(path.contains(QPointF(4, 300 - 8)));
    // A point 7 pixels above the bottom edge, in the middle of a scallop, is already outside the
    // paper.
    EXPECT_FALSE(path.contains(QPointF(4, 300 - 7)));
    EXPECT_TRUE(path.contains(QPointF(8, 299)));
    // And the same at the top.
    EXPECT_TRUE(path.contains(QPointF(12, 8)));
    EXPECT_FALSE(path.contains(QPointF(12, 7)));
    EXPECT_TRUE(path.contains(QPointF(16, 1)));
    // Straight sides.
    EXPECT_TRUE(path.contains(QPointF(0.5, 150)));
    EXPECT_TRUE(path.contains(QPointF(399.5, 150)));
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 400, 300));
}

TEST(PaperBothSidesClipperTest, ZeroWidthHasNoScallops)
{
    const QPainterPath path = PaperBothSidesClipper().getClip(QSizeF(0, 120));
    EXPECT_EQ(quadCount(path), 0);
}

TEST(PaperBothSidesClipperTest, ReclipsForAnyOtherClipper)
{
    PaperBothSidesClipper a;
    PaperBothSidesClipper b;
    EXPECT_FALSE(a.shouldReclip(&a));
    // shouldReclip is false only when passed the same clipper; any other instance, even one built
    // the same way, asks for a new clip.
    EXPECT_TRUE(a.shouldReclip(&b));
}

TEST(PaperBothSidesClipperTest, InstalledClipFollowsTheWidgetsSize)
{
    QWidget w;
    w.resize(400, 200);
    w.show();
    PaperBothSidesClipper::install(&w);
    // After install the mask leaves out the bottom scallop's edge. Once the widget shrinks, the
    // mask is rebuilt for the new size, so x = 300 is outside it.
    EXPECT_FALSE(w.mask().contains(QPoint(4, 199)));
    EXPECT_TRUE(w.mask().contains(QPoint(200, 100)));
    w.resize(200, 100);
    EXPECT_FALSE(w.mask().contains(QPoint(300, 50)));
    EXPECT_TRUE(w.mask().contains(QPoint(100, 50)));
}

} // namespace
