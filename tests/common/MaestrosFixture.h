#pragma once
// The programs as the user opens them from the main menu: an MDI area
// shown as the main window's, where the launcher places them, on a company
// open with the central data module (Base is EmpresaTest or a fixture over
// it). Messages are collected as the user sees them and questions take the
// answers the test gives ahead.
#include "common/RegistroComun.h"
#include "common/masters/TfMaestroEstandar.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TForm.h"
#include "tests/common/EmpresaFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QStringList>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <string>

template <class Base> class ProgramasEnAreaTest : public Base {
protected:
    using Base::Base;

    // The area of that size, active, becomes the launcher's; the central
    // data module is the program's active one.
    void MostrarArea(int Ancho, int Alto)
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.PresetAnswers({});
        ModuloDatosActivo = true;
        area = std::make_unique<QMdiArea>();
        area->resize(Ancho, Alto);
        area->show();
        QApplication::setActiveWindow(area.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        PuertaPantallasPrueba().OnAreaMDI = [this] { return area.get(); };
    }
    // The windows go with the area; the launcher forgets the classes given
    // and the program is left without search services, user or active
    // module, as the next test expects to find it.
    void CerrarArea(std::initializer_list<const char*> Clases)
    {
        area.reset();
        InstalarPuertaPantallas(nullptr);
        for (const char* clase : Clases)
            TModuloDatos::RegistrarClaseFormulario(QLatin1String(clase), nullptr);
        TModuloDatos::SetCodigoUsuarioActual(QString());
        ModuloDatosActivo = false;
    }

    // The user of the run, whose profile may not open the programs of the
    // titles given (none: every program).
    void Usuario(const QString& Codigo, const QString& NoAccesibles = QString())
    {
        if (!this->Existe(QStringLiteral("GENERAL"), QStringLiteral("USUARIO")))
            ASSERT_TRUE(this->inic->CreacionTablaOK(QStringLiteral("USUARIO"), QStringLiteral("DatabaseGeneral"),
                                                    QString(), 0));
        ASSERT_EQ(this->modulo->EjecutarSentenciaSQLParametros(
                      QStringLiteral("INSERT INTO USUARIO (Codigo, Nombre, ProgramasNoAccesibles) VALUES (?, ?, ?)"),
                      QStringLiteral("DatabaseGeneral"), QString(), {Codigo, Codigo, NoAccesibles}),
                  QString());
        TModuloDatos::SetCodigoUsuarioActual(Codigo);
    }

    // Opens a program as the main menu does.
    template <class T> T* Abrir(const char* Clase, const char* Nombre)
    {
        QWidget* form = nullptr;
        this->modulo->LlamarPrograma(QLatin1String(Clase), form, QLatin1String(Nombre), QString());
        QCoreApplication::processEvents();
        return qobject_cast<T*>(form);
    }
    // Every message shown since the last Limpiar, as "kind:text".
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }
    static std::string Lista(const QStringList& Textos) { return Textos.join(u'\n').toStdString(); }
    static void Limpiar() { fw::ui::TMessageService::Instance().ClearShown(); }
    static void Responder(const QStringList& Respuestas)
    {
        fw::ui::TMessageService::Instance().PresetAnswers(Respuestas);
    }
    // The events the closing of a window leaves pending, its deletion too.
    static void Procesar()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A key as the user presses it on the control that has the focus.
    static void Tecla(fw::ui::TForm* Form, int Key, Qt::KeyboardModifiers Shift = Qt::NoModifier,
                      const QString& Texto = QString())
    {
        Form->PulsarTecla(Key, Shift, Texto);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QMdiArea> area;
};

// The masters of the common services (texts, operators, analysis groups)
// registered with the launcher on company 1.
class MaestrosComunesTest : public ProgramasEnAreaTest<EmpresaTest> {
protected:
    MaestrosComunesTest() : ProgramasEnAreaTest(1) { }

    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1100, 750));
        RegistrarMaestrosComunes();
    }
    void TearDown() override
    {
        CerrarArea({"TfGENEMTEX", "TfCCOMOPER", "TfGENEGANA"});
        EmpresaTest::TearDown();
    }

    // The value of the field on the master's current row.
    static QString Campo(TfMaestroEstandar* Form, const char* Nombre)
    {
        return Form->Table1->FieldByName(QLatin1String(Nombre))->AsString();
    }
};
