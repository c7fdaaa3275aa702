#pragma once
// The EDI windows as the user opens them from the main menu, on the EDI
// test company: the program's registration, an MDI area, a user with every
// right (or the rights a test takes away), messages collected and questions
// answered ahead.
#include "app/RegistroPrograma.h"
#include "data/TModuloDatosModulo.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/edi/EdiFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tools/ServiciosHerramientas.h"

#include <QTest>

class FormulariosEDITest : public ProgramasEnAreaTest<EdiTest> {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        PuertaPantallasPrueba().OnAccesoProgramaAutorizado = [](const QString&, const QString& Titulo,
                                                                const QString& Opciones) {
            return ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Titulo, Opciones);
        };
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
    }
    void TearDown() override
    {
        CerrarArea({});
        Procesar();
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        EdiTest::TearDown();
    }
    // The user's processes refused ("Modificar Impresos"…).
    void ProcesosNoAutorizados(const QString& Codigo, const QString& Procesos)
    {
        ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                      QStringLiteral("UPDATE USUARIO SET Configuracion = ? WHERE Codigo = ?"),
                      QStringLiteral("DatabaseGeneral"), QString(),
                      {QStringLiteral("ProcesosNoAutorizados=") + Procesos, Codigo}),
                  QString());
    }
    static void Teclear(QWidget* Control, const QString& Texto)
    {
        Control->setFocus();
        for (const QChar c : Texto) {
            if (c.unicode() < 128)
                QTest::keyClick(Control, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, Control, Qt::Key_A, QString(c), Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }
    static QString Todos() { return Mostrados().join(u'\n'); }
};
