#pragma once
// The maintenance masters as the user drives them: a company database of
// the engine of the run, the central and maintenance data modules, an MDI
// area shown as the main window's, the masters registered with the program
// launcher and the user "JEFE" logged in with every right (a test narrows
// them with Denegar). Today is fixed at Monday 15 June 2026. The search
// dialog is played by TBusquedaMaestros: it answers the keys a test gives
// and notes the tables it was opened on.
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "maintenance/TfCALIEQUI.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TForm.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/maintenance/MantenimientoFixture.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

class TBusquedaMaestros : public IServiciosBusqueda {
public:
    TBusquedaMaestros(QStringList& Tablas, QList<QStringList>& Respuestas, QStringList* Filtros = nullptr)
        : tablas_(Tablas), respuestas_(Respuestas), filtros_(Filtros) { }
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString& Filtro,
                                             const QString&) override
    {
        tablas_ << NombreTabla;
        if (filtros_)
            *filtros_ << Filtro;
        if (respuestas_.isEmpty())
            return std::nullopt;
        return respuestas_.takeFirst();
    }

private:
    QStringList& tablas_;
    QList<QStringList>& respuestas_;
    QStringList* filtros_;
};

class MaestrosMantenimientoTest : public ProgramasEnAreaTest<MantenimientoTest> {
protected:
    MaestrosMantenimientoTest() : ProgramasEnAreaTest(1) { }

    void SetUp() override
    {
        MantenimientoTest::SetUp();
        if (IsSkipped())
            return;
        PuertaPantallasPrueba().Busqueda.reset(new TBusquedaMaestros(tablasBuscadas, respuestasBusqueda, &filtrosBuscados));
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarMaestrosMantenimiento();
    }
    void TearDown() override
    {
        CerrarArea({"TfCALIEQUI", "TfMANTOPER", "TfCALIMECA", "TfMANTPMAN", "TfMANTPAOP", "TfMANTPAUS", "TfMANTAVER",
                    "TfCALICALB", "TfCALILFVE", "TfMANTLEEQ"});
        MantenimientoTest::TearDown();
    }

    // The program the user may not open.
    void Denegar(const QString& Titulo)
    {
        ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                      QStringLiteral("UPDATE USUARIO SET ProgramasNoAccesibles = ? WHERE Codigo = ?"),
                      QStringLiteral("DatabaseGeneral"), QString(), {Titulo, QStringLiteral("JEFE")}),
                  QString());
    }
    // The MDI child whose name begins with Nombre, if any.
    QWidget* Ventana(const QString& Nombre) const
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName().startsWith(Nombre))
                return sub->widget();
        return nullptr;
    }
    static QString Todos() { return Mostrados().join(u'\n'); }
    // The pending events, the deletions and what these leave pending.
    static void Procesar()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Text typed key by key into the control (a letter outside ASCII as
    // the key that types it).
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

    QStringList tablasBuscadas;
    QList<QStringList> respuestasBusqueda;
    QStringList filtrosBuscados; // the condition each search was given
};
