// The expression generator, made through the program's registration:
// names and operators inserted at the caret, the last insertion undone,
// the check of what was written and the expression handed back on one line.
#include "common/RegistroComun.h"
#include "common/dialogs/TfGENEEXPR.h"
#include "data/TModuloDatos.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <gtest/gtest.h>
#include <memory>

namespace tfGeneExprTest {

// Each test gets its own dialog, built by class name from the program's registry, so a form that
// is missing from RegistrarModuloComun fails here before any behaviour is tried.
class GeneradorExpresionesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::ui::TMessageService::Instance().Reset();
        RegistrarModuloComun();
        // Registration has to come first. The cast gives null when the name is unknown or yields
        // another class, and the assertion then stops the test before the pointer is used.
        dialogo.reset(qobject_cast<TfGENEEXPR*>(TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfGENEEXPR"))));
        ASSERT_TRUE(dialogo);
        dialogo->ListaVariables = {QStringLiteral("VARIABLE"), QStringLiteral("Subtotal"),
                                   QStringLiteral("TotalOferta")};
        // The names are assigned before FormShow, which is called by hand because no window is
        // shown; the first test then expects three entries in the combo and none chosen.
        dialogo->FormShow();
    }
    void TearDown() override
    {
        // The responder is static and would outlive this dialog, so it is cleared for the next
        // test.
        TfGENEEXPR::SetResponder(nullptr);
        dialogo.reset();
        fw::ui::TMessageService::Instance().Reset();
    }
    // Setting the text leaves the caret at the start, hence the second step. textCursor() returns
    // a copy, so the moved cursor takes effect only once it is set back.
    void Escribir(const QString& Texto, int Caret)
    {
        dialogo->MemoExpresion->setPlainText(Texto);
        QTextCursor c = dialogo->MemoExpresion->textCursor();
        c.setPosition(Caret);
        dialogo->MemoExpresion->setTextCursor(c);
    }
    int Caret() const { return dialogo->MemoExpresion->textCursor().position(); }
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }

    std::unique_ptr<TfGENEEXPR> dialogo;
};

TEST_F(GeneradorExpresionesTest, ANameGoesInAtTheCaretAndIsUndone)
{
    EXPECT_EQ(dialogo->windowTitle(), "Generador de Expresiones");
    EXPECT_EQ(dialogo->ComboVariables->count(), 3);
    EXPECT_EQ(dialogo->ComboVariables->currentIndex(), -1);
    Escribir(QStringLiteral("10*"), 3);
    dialogo->ComboVariables->setCurrentIndex(1);
    // Entry 1 is "Subtotal": its 8 characters go in at position 3, so the caret ends at 3 + 8 =
    // 11.
    dialogo->pbAgregar->click();
    EXPECT_EQ(dialogo->MemoExpresion->toPlainText(), "10*Subtotal");
    EXPECT_EQ(Caret(), 11);
    dialogo->pbDeshacer->click();
    EXPECT_EQ(dialogo->MemoExpresion->toPlainText(), "10*");
    EXPECT_EQ(Caret(), 3);
    // An operator goes in before a selection, never over it.
    Escribir(QStringLiteral("ab"), 0);
    QTextCursor c = dialogo->MemoExpresion->textCursor();
    c.setPosition(0);
    // KeepAnchor leaves the anchor at 0 while the position moves to 2, so "ab" is selected with
    // the caret at its end.
    c.setPosition(2, QTextCursor::KeepAnchor);
    dialogo->MemoExpresion->setTextCursor(c);
    dialogo->BotonesOperadores.at(0)->click();
    EXPECT_EQ(dialogo->MemoExpresion->toPlainText(), "+ab");
    EXPECT_EQ(Caret(), 1);
}

TEST_F(GeneradorExpresionesTest, ValidatingTellsWhatDoesNotReadAndAcceptHandsOneLine)
{
    // An unknown name and an unclosed parenthesis fail and leave Expresion empty; the last case
    // shows a line break being dropped, not turned into a space.
    const struct {
        const char* Texto;
        const char* Mensaje;
        const char* Expresion;
    } casos[] = {{"Subtotl*2", "A:¡La expresión contiene errores!", ""},
                 {"(Subtotal*2", "A:¡La expresión contiene errores!", ""},
                 {"TotalOferta*VARIABLE/100", "I:No hay errores", "TotalOferta*VARIABLE/100"},
                 {"Subtotal*\n10/100", "I:No hay errores", "Subtotal*10/100"}};
    for (const auto& caso : casos) {
        fw::ui::TMessageService::Instance().ClearShown();
        Escribir(QString::fromUtf8(caso.Texto), 0);
        dialogo->pbValidar->click();
        EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(caso.Mensaje)}) << caso.Texto;
        EXPECT_EQ(dialogo->Expresion, QString::fromUtf8(caso.Expresion)) << caso.Texto;
        // Validating never changes what was written.
        EXPECT_EQ(dialogo->MemoExpresion->toPlainText(), QString::fromUtf8(caso.Texto));
    }
    // Accepted as the user does, shown modally.
    TfGENEEXPR::SetResponder([](TfGENEEXPR& D) {
        // The responder plays the user inside ShowModal, and the ModalResult it returns is
        // expected as the result of the call.
        D.MemoExpresion->setPlainText(QStringLiteral("Subtotal*\n10/100"));
        D.pbAceptar->click();
        return D.ModalResult;
    });
    EXPECT_EQ(dialogo->ShowModal(), TDialogoComun::mrOk);
    EXPECT_EQ(dialogo->Expresion, "Subtotal*10/100");
}

} // namespace tfGeneExprTest
