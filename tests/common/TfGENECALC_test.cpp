// The calculator of the common services played through its keys (typed as
// the user types them), F2 on a decimal field of a grid and of a data-aware
// edit, and the on-screen keypad that the touch-screen switch keeps hidden.
#include "common/dialogs/TfGENECALC.h"
#include "common/services/TfGENEINIC.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

namespace tfGeneCalcTest {

using fw::db::TColumnKind;

// Plays the calculator without a person: each test sets a responder that types the keys when the
// calculator opens, and then looks at the number handed back.
class CalculadoraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::ui::TMessageService::Instance().Reset();
        inic = std::make_unique<TfGENEINIC>();
    }
    void TearDown() override
    {
        // The responder is static and the tests' lambdas capture locals by reference, so it must
        // not outlive the test.
        TfGENECALC::SetResponder(nullptr);
        // The calculator is reached through inic and therefore has to be deleted before inic goes.
        delete inic->FormularioCalculadora();
        inic.reset();
        fw::ui::TMessageService::Instance().Reset();
    }

    // Types Teclas on the calculator as keys: "B" Backspace, "E" Esc, "R"
    // Enter, any other character the key that types it.
    static void Teclear(TfGENECALC& c, const QString& Teclas)
    {
        // Capital B, E and R are taken by the special keys; other letters, such as x, X, c and C,
        // are typed as they are.
        for (QChar t : Teclas) {
            if (t == u'B')
                c.PulsarTecla(Qt::Key_Backspace);
            else if (t == u'E')
                c.PulsarTecla(Qt::Key_Escape);
            else if (t == u'R')
                c.PulsarTecla(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            else
                c.PulsarTecla(Tecla(t), Qt::NoModifier, QString(t));
        }
    }

    // Gives the key code alone. Letters lose their case here ('x' and 'X' both give Key_X), and
    // the text sent with the key keeps it. A character without an entry gives 0.
    static int Tecla(QChar t)
    {
        if (t.isDigit())
            return Qt::Key_0 + t.digitValue();
        if (t.isLetter())
            return Qt::Key_A + (t.toUpper().unicode() - u'A');
        switch (t.unicode()) {
        case u'+':
            return Qt::Key_Plus;
        case u'-':
            return Qt::Key_Minus;
        case u'*':
            return Qt::Key_Asterisk;
        case u'/':
            return Qt::Key_Slash;
        case u'=':
            return Qt::Key_Equal;
        case u',':
            return Qt::Key_Comma;
        case u'.':
            return Qt::Key_Period;
        default:
            return 0;
        }
    }

    std::unique_ptr<TfGENEINIC> inic;
};

TEST_F(CalculadoraTest, KeysWorkFromLeftToRightOnTheDisplayedTexts)
{
    // Marks a case where only the display is compared; no case has this number as its result.
    constexpr double kSinComprobar = -1e9;
    struct Caso {
        double Inicial;
        const char* Teclas;
        const char* Display;
        double Resultado;
    };
    // Operations have no precedence: 2+3x4 is 5x4 = 20. The rounded text shown is the next
    // operand, so 10/3=x3= gives 3,33 x 3 = 9,99 and not 10. Digits are appended to the opening
    // number, 10 then 5 making 105, until "=" closes it and the next digit starts afresh. After an
    // error the result is 0.
    const Caso casos[] = {
        {0, "2+3x4=", "20", 20},
        {0, "7/0=", "Error", 0},
        {0, "7/0=5", "5", 5},
        {0, "10/3=", "3,33", 3.33},
        {0, "10/3=x3=", "9,99", 9.99},
        {10, "", "10", 10},
        {10, "5", "105", 105},
        {10, "=5", "5", 5},
        {2.5, "", "2,5", 2.5},
        {0, "5+,", "5,", kSinComprobar},
        {0, "5+0,5=", "5,5", 5.5},
        {0, "1++", "Error", 0},
        {0, "7B", "0", 0},
        {0, "7/0=B", "0", 0},
        {0, "12*2R", "24", 24},
        {0, "9-12=", "-3", -3},
        {0, "8c", "0", 0},
        {4, "X2.5=", "10", 10}, // "." is the decimal key too
    };
    for (const Caso& c : casos) {
        QString display;
        // Runs while the calculator is open, so the display has to be read here; what it returns
        // stands for the dialog's result.
        TfGENECALC::SetResponder([&](TfGENECALC& Calc) {
            // Each case from no pending operation.
            Calc.FuncionActual.clear();
            // The calculator form is kept from one opening to the next, along with its pending
            // operation.
            Calc.DisplayCaptionAnt.clear();
            Teclear(Calc, QString::fromLatin1(c.Teclas));
            display = Calc.TextoDisplay();
            return int(TDialogoComun::mrOk);
        });
        const double r = inic->Calculadora(c.Inicial);
        EXPECT_EQ(display, QString::fromLatin1(c.Display)) << c.Teclas;
        if (c.Resultado != kSinComprobar)
            EXPECT_DOUBLE_EQ(r, c.Resultado) << c.Teclas;
    }
    EXPECT_EQ(inic->FormularioCalculadora()->Caption(), QStringLiteral("Calculadora"));
}

TEST_F(CalculadoraTest, EscClosesWithTheNumberShownAndAPendingOperationWaits)
{
    // Starts as true, so that the false expected below can only come from the responder.
    bool visible = true;
    TfGENECALC::SetResponder([&](TfGENECALC& c) {
        c.FuncionActual.clear();
        c.DisplayCaptionAnt.clear();
        Teclear(c, QStringLiteral("3+E"));
        visible = c.isVisible();
        return 0;
    });
    // The result is the 3 on display, even though the responder does not return mrOk and the
    // addition is unfinished.
    EXPECT_DOUBLE_EQ(inic->Calculadora(0), 3);
    EXPECT_FALSE(visible);
    // Opened again on 4, the addition left pending is still there: 4 is
    // its first operand and the first digit typed starts the second.
    QString display;
    // The pending operation is deliberately not cleared this time: 4 + 2 = 6.
    TfGENECALC::SetResponder([&](TfGENECALC& c) {
        Teclear(c, QStringLiteral("2="));
        display = c.TextoDisplay();
        return int(TDialogoComun::mrOk);
    });
    EXPECT_DOUBLE_EQ(inic->Calculadora(4), 6);
    EXPECT_EQ(display, QStringLiteral("6"));
}

// A form with a decimal field in a grid and in a data-aware edit, whose keys
// go through the common key map.
class TFormCalculo : public fw::ui::TForm {
public:
    // The key handler keeps a reference to Inic, so the form must be destroyed first. In the test
    // it is a local, gone before TearDown.
    explicit TFormCalculo(TfGENEINIC& Inic)
    {
        setObjectName(QStringLiteral("fPRUECALC"));
        resize(400, 300);
        Datos = new fw::dataset::TMemDataSet(this);
        Datos->setObjectName(QStringLiteral("Table1"));
        Datos->AddFieldDef(QStringLiteral("Codigo"), TColumnKind::Text, 10);
        Datos->AddFieldDef(QStringLiteral("Importe"), TColumnKind::Float);
        // A single row with 7 as its amount, the number the calculator is expected to open with.
        Datos->SetFilas({fw::dataset::TFila{QStringLiteral("A"), 7.0}});
        Fuente = new fw::dataset::TDataSource(this);
        Fuente->SetDataSet(Datos);
        Fuente->AutoEdit = true;
        Datos->Open();
        DBGrid1 = new fw::ui::TDBGrid(this);
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->setGeometry(0, 0, 380, 150);
        DBGrid1->SetDataSource(Fuente);
        DBEdit1 = new fw::ui::TDBEdit(this);
        DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
        DBEdit1->move(0, 200);
        DBEdit1->SetDataSource(Fuente);
        DBEdit1->SetDataField(QStringLiteral("Importe"));
        OnKeyDown = [&Inic](fw::ui::TForm& F, int& Key, Qt::KeyboardModifiers Shift) {
            Inic.FormKeyDownStandard(&F, Key, Shift);
        };
    }
    fw::dataset::TMemDataSet* Datos;
    fw::dataset::TDataSource* Fuente;
    fw::ui::TDBGrid* DBGrid1;
    fw::ui::TDBEdit* DBEdit1;
};

TEST_F(CalculadoraTest, F2OnADecimalFieldWritesTheResultIntoIt)
{
    auto form = std::make_unique<TFormCalculo>(*inic);
    form->show();
    QString caption, inicial;
    TfGENECALC::SetResponder([&](TfGENECALC& c) {
        caption = c.Caption();
        inicial = c.TextoDisplay();
        // The C clears the 7 first. Without it the digits would be appended, and 72+3x4 would give
        // 300.
        Teclear(c, QStringLiteral("C2+3x4="));
        return int(TDialogoComun::mrOk);
    });
    // The grid's decimal cell.
    form->SetActiveControl(form->DBGrid1);
    // Column 1 is Importe, the second field defined; column 0 is the text field Codigo.
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(0, 1));
    form->PulsarTecla(Qt::Key_F2);
    EXPECT_EQ(caption, QStringLiteral("Calculadora"));
    EXPECT_EQ(inicial, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(double(form->Datos->FieldByName(QStringLiteral("Importe"))->AsFloat()), 20);
    // Stores the 20, so that the edit starts from a finished row.
    form->Datos->Post();

    // The data-aware edit of the same field.
    caption.clear();
    form->SetActiveControl(form->DBEdit1);
    form->PulsarTecla(Qt::Key_F2);
    EXPECT_EQ(caption, QStringLiteral("Calculadora"));
    // The result will be 20 again, so it is the caption and this opening number that show the
    // calculator was opened from the edit.
    EXPECT_EQ(inicial, QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(double(form->Datos->FieldByName(QStringLiteral("Importe"))->AsFloat()), 20);

    // A text cell is no case for the calculator.
    caption.clear();
    // Drops the change made through the edit, which was not posted.
    form->Datos->Cancel();
    form->SetActiveControl(form->DBGrid1);
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(0, 0));
    form->PulsarTecla(Qt::Key_F2);
    // The responder fills the caption, so an empty one means the calculator did not open.
    EXPECT_TRUE(caption.isEmpty());
    for (const auto& m : fw::ui::TMessageService::Instance().Shown)
        EXPECT_FALSE(m.Texto.contains(QStringLiteral("no está disponible"))) << m.Texto.toStdString();
}

TEST_F(CalculadoraTest, TheKeypadTimerStopsItselfAndShowsNothing)
{
    auto form = std::make_unique<fw::ui::TForm>();
    // The form itself is already counted; any keypad window would raise the number.
    const int antes = int(QApplication::topLevelWidgets().size());
    inic->ActivarKeyPad(form.get(), QStringLiteral("Posicion=Derecha"));
    ASSERT_TRUE(inic->TimerKeyPad);
    EXPECT_TRUE(inic->TimerKeyPad->isActive());
    EXPECT_EQ(inic->TimerKeyPad->interval(), 100);
    QElapsedTimer espera;
    espera.start();
    // The timer fires only while events are processed. The five-second limit makes a timer that
    // never stops fail the test instead of hanging it.
    while (inic->TimerKeyPad->isActive() && espera.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(inic->TimerKeyPad->isActive());
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), antes);
    // The parent form is remembered even though no keypad appears, so the keypad is deactivated
    // while that form still exists.
    EXPECT_EQ(inic->KeyPadParentForm, form.get());
    inic->DesactivarKeyPad();
}

} // namespace tfGeneCalcTest
