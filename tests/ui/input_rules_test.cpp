// The rules of the number boxes, one table per rule: which texts are a
// number still being typed (left alone until complete), how a text becomes a
// value or the run time's message, and how a value is shown.
#include <QtTest>

#include "rtl/errors.h"
#include "ui/input_rules.h"

using namespace gorva;

// Each slot pair is a QtTest data-driven test: the _data slot builds a table with addColumn and
// newRow, then the matching slot runs once per row and reads that row's cells with QFETCH.
class InputRulesTest : public QObject {
    Q_OBJECT
private slots:
    void integerStillTyped_data();
    void integerStillTyped();
    void realStillTyped_data();
    void realStillTyped();
    void realIn_data();
    void realIn();
    void integerIn_data();
    void integerIn();
    void realText_data();
    void realText();
};

// Only a sign, optionally after blanks, or blanks alone count as still typed. Empty text gives
// false even though blanks alone give true, so the empty case is left to the handler. An exponent
// mark never counts, because an integer has none.
void InputRulesTest::integerStillTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typing");
    QTest::newRow("empty: the handler's own case") << "" << false;
    QTest::newRow("minus") << "-" << true;
    QTest::newRow("plus") << "+" << true;
    QTest::newRow("blanks, then a sign") << " \t-" << true;
    QTest::newRow("blanks only") << "  " << true;
    QTest::newRow("a number") << "5" << false;
    QTest::newRow("a signed number") << "-5" << false;
    QTest::newRow("two signs") << "--" << false;
    QTest::newRow("a sign after a digit") << "5-" << false;
    QTest::newRow("a letter") << "a" << false;
    QTest::newRow("an exponent is no integer") << "1e" << false;
}

void InputRulesTest::integerStillTyped() {
    QFETCH(QString, text);
    QFETCH(bool, typing);
    QCOMPARE(IntegerStillTyped(text), typing);
}

// The separator is passed in, so the same text can flip: "2.5E-" is still typed with '.' but not
// with ','. An exponent mark needs a digit before it: "1e" and ",5e" are still typed, while "e",
// "-e" and ",e" are not.
void InputRulesTest::realStillTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("typing");
    QTest::newRow("empty") << "" << ',' << false;
    QTest::newRow("minus") << "-" << ',' << true;
    QTest::newRow("plus") << "+" << ',' << true;
    QTest::newRow("separator alone") << "," << ',' << true;
    QTest::newRow("sign and separator") << "-," << ',' << true;
    QTest::newRow("blank and separator") << " ," << ',' << true;
    QTest::newRow("exponent mark") << "1e" << ',' << true;
    QTest::newRow("exponent sign") << "2,5E-" << ',' << true;
    QTest::newRow("exponent plus") << "2,5e+" << ',' << true;
    QTest::newRow("fraction, then exponent mark") << ",5e" << ',' << true;
    QTest::newRow("full stop as the separator") << "2.5E-" << '.' << true;
    QTest::newRow("full stop alone") << "." << '.' << true;
    QTest::newRow("a number") << "45,5" << ',' << false;
    QTest::newRow("a number with exponent") << "1e5" << ',' << false;
    QTest::newRow("exponent without mantissa") << "e" << ',' << false;
    QTest::newRow("sign and exponent mark") << "-e" << ',' << false;
    QTest::newRow("separator and exponent mark") << ",e" << ',' << false;
    QTest::newRow("a letter after the exponent") << "1ex" << ',' << false;
    QTest::newRow("a word") << "abc" << ',' << false;
    QTest::newRow("the other region's separator") << "2.5E-" << ',' << false;
    QTest::newRow("a comma where the full stop is the separator") << "2,5E-" << '.' << false;
}

void InputRulesTest::realStillTyped() {
    QFETCH(QString, text);
    QFETCH(char, separator);
    QFETCH(bool, typing);
    QCOMPARE(RealStillTyped(text, separator), typing);
}

// An empty error cell means the row expects a value, and a filled one expects the RunError text. A
// text longer than 40 characters is quoted only by its first 40, followed by an ellipsis, so the
// 5000 ones become 40 ones and "…".
void InputRulesTest::realIn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("separator");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("error");  // empty: no error
    QTest::newRow("whole") << "90" << ',' << 90.0 << "";
    QTest::newRow("negative") << "-90" << ',' << -90.0 << "";
    QTest::newRow("regional comma") << "45,5" << ',' << 45.5 << "";
    QTest::newRow("regional full stop") << "45.5" << '.' << 45.5 << "";
    QTest::newRow("exponent") << "1e5" << ',' << 1e5 << "";
    QTest::newRow("negative exponent") << "25E-1" << ',' << 2.5 << "";
    QTest::newRow("full stop in a comma region")
        << "45.5" << ',' << 0.0 << "'45.5' is not a valid floating point value";
    QTest::newRow("empty") << "" << ',' << 0.0 << "'' is not a valid floating point value";
    QTest::newRow("a word") << "abc" << ',' << 0.0 << "'abc' is not a valid floating point value";
    QTest::newRow("half typed") << "1e" << ',' << 0.0 << "'1e' is not a valid floating point value";
    // A text pasted by mistake is quoted by its start: the whole of it would
    // make the message box taller than the screen, its button out of reach.
    QTest::newRow("a long text") << QString(5000, '1') << ',' << 0.0
                                 << "'" + QString(40, '1') + "…' is not a valid floating point value";
}

// A row fails whenever the outcome differs from the table. A return when an error was expected
// fails the QVERIFY2, and a throw when no error was expected fails the comparison against the
// empty string.
void InputRulesTest::realIn() {
    QFETCH(QString, text);
    QFETCH(char, separator);
    QFETCH(double, value);
    QFETCH(QString, error);
    try {
        // The result comes back as long double and is narrowed to double before it is compared
        // with the table's double.
        const long double v = RealIn(text, separator);
        QVERIFY2(error.isEmpty(), "no error raised");
        QCOMPARE(static_cast<double>(v), value);
    } catch (const RunError& e) {
        QCOMPARE(QString::fromStdString(e.what()), error);
    }
}

// Leading blanks and zeros are accepted. A separator or an exponent makes the text no integer. 41
// sevens already get cut to 40 plus "…", so the cut applies one character past 40.
void InputRulesTest::integerIn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("whole") << "12" << 12 << "";
    QTest::newRow("negative") << "-45" << -45 << "";
    QTest::newRow("leading zero") << "05" << 5 << "";
    QTest::newRow("leading blank") << " 7" << 7 << "";
    QTest::newRow("a real") << "2,5" << 0 << "'2,5' is not a valid integer value";
    QTest::newRow("an exponent") << "1e5" << 0 << "'1e5' is not a valid integer value";
    QTest::newRow("empty") << "" << 0 << "'' is not a valid integer value";
    QTest::newRow("a sign alone") << "-" << 0 << "'-' is not a valid integer value";
    QTest::newRow("a long text") << QString(41, '7') << 0 << "'" + QString(40, '7') + "…' is not a valid integer value";
}

// This is the same check as realIn: a value that returns must match, and a RunError's what() must
// equal the expected message.
void InputRulesTest::integerIn() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(QString, error);
    try {
        const int v = IntegerIn(text);
        QVERIFY2(error.isEmpty(), "no error raised");
        QCOMPARE(v, value);
    } catch (const RunError& e) {
        QCOMPARE(QString::fromStdString(e.what()), error);
    }
}

// Whole values are shown without a separator or fraction, so 3.0 shows as "3" and 0.0 as "0".
// Fractions use the given separator. 1/3 shows 15 significant digits, "0.333333333333333".
void InputRulesTest::realText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 3.0 << ',' << "3";
    QTest::newRow("negative whole") << -90.0 << ',' << "-90";
    QTest::newRow("fraction, comma") << 0.5 << ',' << "0,5";
    QTest::newRow("fraction, full stop") << 2.25 << '.' << "2.25";
    QTest::newRow("zero") << 0.0 << ',' << "0";
    QTest::newRow("fifteen significant digits") << 1.0 / 3.0 << '.' << "0.333333333333333";
}

// RealText is called directly with the separator, so the expected text does not depend on the test
// machine's locale.
void InputRulesTest::realText() {
    QFETCH(double, value);
    QFETCH(char, separator);
    QFETCH(QString, text);
    QCOMPARE(RealText(value, separator), text);
}

// QTEST_MAIN supplies main(), creates the application object and runs every private slot. The moc
// include is needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(InputRulesTest)
#include "input_rules_test.moc"
