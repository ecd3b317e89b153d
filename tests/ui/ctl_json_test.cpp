// vel-tamsel-ctl show --json read back by a JSON parser: the same data as the key=value lines.
#include "core/settings/ini_file.h"
#include "support/shipped_data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <optional>

// Holds one test case, which runs the control tool twice on the same data, once with plain
// key=value output and once with --json, and checks that the two agree field by field.
class CtlJsonTest : public QObject {
    Q_OBJECT
private slots:
    void jsonHoldsWhatTheLinesHold();
};

namespace {

// Standard output of a run that ended with status 0; nothing otherwise.
std::optional<QByteArray> runCtl(const QString& dataDir, const QStringList& arguments) {
    // A fresh QProcess for each call, so no output from an earlier run can carry over into the
    // bytes returned here.
    QProcess ctl;
    ctl.start(QStringLiteral(VEL_CTL_BIN),
              QStringList{QStringLiteral("--data-dir"), dataDir} + arguments);
    // waitForFinished uses Qt's default timeout of 30 seconds. A timeout, a crash or any non-zero
    // exit code all give nullopt, so the caller cannot tell these cases apart.
    if (!ctl.waitForFinished() || ctl.exitStatus() != QProcess::NormalExit || ctl.exitCode() != 0) {
        return std::nullopt;
    }
    return ctl.readAllStandardOutput();
}

} // namespace

void CtlJsonTest::jsonHoldsWhatTheLinesHold() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Every run below passes this temporary copy through --data-dir, so the tool reads and writes
    // only the copy.
    const std::filesystem::path data = dir.path().toStdString();
    vel::copyShippedData(data);
    // A title with characters JSON must escape, and a macro on a button.
    QVERIFY(vel::IniFile(data / "config.ini")
                .writeString(u"PRODUCTNAME", u"PRODUCTNAME_EN", u"Say \"hi\" \\ now\t\u00e7"));
    // These settings make the later output hold values set by this test, so the checks that button
    // 3's code is 256 and that pointer_speed is 7 prove that set wrote to the same data that show
    // reads.
    QVERIFY(runCtl(dir.path(), {QStringLiteral("set"), QStringLiteral("button.3=macro:0/0"),
                                QStringLiteral("pointer_speed=7")})
                .has_value());

    QMap<QString, QString> lines;
    // A failed run gives an empty byte array through value_or. The map then stays empty and the
    // macro_stop_mode check fails cleanly instead of throwing.
    for (const QByteArray& line :
         runCtl(dir.path(), {QStringLiteral("show")}).value_or(QByteArray()).split('\n')) {
        const auto equals = line.indexOf('=');
        // The line splits at its first '=', so a value may itself hold '='. A line with no '=', or
        // one that starts with '=', is skipped.
        if (equals > 0) {
            lines.insert(QString::fromUtf8(line.left(equals)),
                         QString::fromUtf8(line.mid(equals + 1)));
        }
    }
    QVERIFY(lines.contains(QStringLiteral("macro_stop_mode")));

    // When the run fails, the parser gets an empty input, which gives a parse error here rather
    // than an empty object.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        runCtl(dir.path(), {QStringLiteral("show"), QStringLiteral("--json")})
            .value_or(QByteArray()),
        &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject json = document.object();
    // Turns a JSON number into the decimal text used by the lines. A missing key, a string or a
    // bool becomes "-1", so "enabled" below must be a JSON number to match.
    const auto number = [](const QJsonValue& value) {
        return QString::number(value.toInteger(-1));
    };
    for (const char* key : {"profile", "language", "lighting", "pointer_speed", "wheel_speed",
                            "fire_time", "report_rate", "wheel_status", "macro_stop_mode"}) {
        QCOMPARE(number(json.value(QLatin1String(key))), lines.value(QLatin1String(key)));
    }
    QCOMPARE(json.value(QStringLiteral("title")).toString(), lines.value(QStringLiteral("title")));
    // This proves the quote, backslash, tab and ç survive the JSON escaping and come back
    // unchanged, not just that both outputs agree.
    QCOMPARE(json.value(QStringLiteral("title")).toString(),
             QStringLiteral("Say \"hi\" \\ now\t\u00e7"));
    const QJsonArray buttons = json.value(QStringLiteral("buttons")).toArray();
    QCOMPARE(QString::number(buttons.size()), lines.value(QStringLiteral("buttons")));
    for (int i = 0; i < buttons.size(); ++i) {
        // Button i's fields sit under keys such as button.0.map or button.0.code in the line
        // output.
        const QString prefix = QStringLiteral("button.%1.").arg(i);
        const QJsonObject button = buttons.at(i).toObject();
        QCOMPARE(number(button.value(QStringLiteral("map"))), lines.value(prefix + "map"));
        QCOMPARE(number(button.value(QStringLiteral("code"))), lines.value(prefix + "code"));
        QCOMPARE(button.value(QStringLiteral("name")).toString(), lines.value(prefix + "name"));
    }
    QCOMPARE(lines.value(QStringLiteral("button.3.code")), QStringLiteral("256"));
    QCOMPARE(lines.value(QStringLiteral("pointer_speed")), QStringLiteral("7"));
    const QJsonObject dpi = json.value(QStringLiteral("dpi")).toObject();
    QCOMPARE(number(dpi.value(QStringLiteral("level"))), lines.value(QStringLiteral("dpi.level")));
    const QJsonArray levels = dpi.value(QStringLiteral("levels")).toArray();
    // The level count is fixed at four, so a shorter array cannot pass just because the per-level
    // loop would run fewer times.
    QCOMPARE(levels.size(), 4);
    for (int j = 0; j < levels.size(); ++j) {
        const QString prefix = QStringLiteral("dpi.%1.").arg(j);
        const QJsonObject level = levels.at(j).toObject();
        for (const char* field : {"step", "dpi", "enabled"}) {
            QCOMPARE(number(level.value(QLatin1String(field))),
                     lines.value(prefix + QLatin1String(field)));
        }
    }
}

// The GUI-less main is enough here, because this test only starts a process and parses its text.
QTEST_GUILESS_MAIN(CtlJsonTest)
#include "ctl_json_test.moc"
