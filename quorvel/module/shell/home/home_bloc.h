#pragma once
// HomeBloc: the app-wide controller the home dashboard builds under. It takes no events and only
// holds HomeInitial; the dashboard's figures and lists are derived by the static operations
// below, which read the store (orders, news, running texts) at the moment of the call.

#include "quorvel/module/shell/home/home_event.h"
#include "quorvel/module/shell/home/home_state.h"

#include "platform/bloc/bloc.h"

#include <QDateTime>
#include <QUrl>

#include <optional>
#include <vector>

class News;
class RunningText;

class HomeBloc : public bloc::Bloc<HomeEvent, HomeState> {
    Q_OBJECT
public:
    HomeBloc();

    // All statistics as of `now`: today is the local day of `now`, yesterday the day of `now`
    // minus 24 hours.
    static HomeFigures figures(const QDateTime& now);
    // What the dashboard stands on before its figures are read: the four cards' titles, icons
    // and units with nothing counted, and the seven days' labels with no sales. Reads no store.
    static HomeFigures blankFigures(const QDateTime& now);

    // Change of an integer figure against yesterday's; no badge when yesterday was 0 or nothing
    // changed.
    static HomeTrend trend(qint64 today, qint64 yesterday);
    // The same for the day's sales, computed with the decimal operations.
    static HomeTrend salesTrend(const objectdb::Decimal128& today, const objectdb::Decimal128& yesterday);

    // "all", then every piece of every record's tags split at ",", untrimmed, first occurrence
    // kept.
    static QStringList newsTags(const std::vector<News>& news);
    // Every record for "all"; otherwise those whose tags text contains the tag.
    static std::vector<News> filteredNews(const std::vector<News>& news, const QString& tag);
    // The descriptions joined with "  ●  "; empty when there is no record.
    static QString runningText(const std::vector<RunningText>& texts);
    // Where a tap on a news item leads; none for target types other than "URL" and
    // "YOUTUBE_VIDEO".
    static std::optional<QString> newsLink(const News& news);

    static QUrl videoThumbnail(const QString& youtubeId);
    static QUrl videoWatchPage(const QString& youtubeId);

    // The twelve destinations of the narrow layout's menu and its "all" entry, in menu order.
    static QList<HomeMenu> menus();

    // News grid columns for an available width: one for every 360 pixels, at least one.
    static int newsColumns(int width);

protected:
    QCoro::Task<void> handle(HomeEvent event) override;
};
