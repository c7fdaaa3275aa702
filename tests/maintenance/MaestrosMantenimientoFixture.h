#pragma once
// The maintenance masters as the user drives them: a company database of
// the engine of the run, the central and maintenance data modules, an MDI
// area shown as the main window's, the masters registered with the program
// launcher and the user "JEFE" logged in with every right (a test narrows
// them with Denegar). Today is fixed at Monday 15 June 2026. The search
// dialog is played by TBusquedaMaestros: it answers the keys a test gives
// and notes the tables it was opened on.
#include "data/ServiciosBusqueda.h"
#include "data/TModuloDatos.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfCALIEQUI.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TForm.h"
#include "tests/common/GENEINICFixture.h"

#include <QApplication>
#include <QDateTime>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

class TBusquedaMaestros : public IServiciosBusqueda {
public:
    TBusquedaMaestros(QStringList& Tablas, QList<QStringList>& Respuestas) : tablas_(Tablas), respuestas_(Respuestas) {}
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString&, const QString&) override
    {
        tablas_ << NombreTabla;
        if (respuestas_.isEmpty())
            return std::nullopt;
        return respuestas_.takeFirst();
    }

private:
    QStringList& tablas_;
    QList<QStringList>& respuestas_;
};

class MaestrosMantenimientoTest : public GENEINICTest {
protected:
    void SetUp() override
    {
        GENEINICTest::SetUp();
        if (IsSkipped())
            return;
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.PresetAnswers({});
        inic->ConectarBasesDatos(configuracion);
        inic->ActivarBaseDatosEmpresa(1);
        modulo = std::make_unique<TModuloDatos>(inic.get());
        ModuloDatos = modulo.get();
        ModuloDatosActivo = true;
        TModuloDatos::DecimalesMonedaBase = 2;
        TMDMantenimiento::SetReloj([] { return QDate(2026, 6, 15); });
        md = TMDMantenimiento::CrearMDMantenimiento(inic.get());
        ASSERT_TRUE(inic->CreacionTablaOK(QStringLiteral("USUARIO"), QStringLiteral("DatabaseGeneral"), QString(), 0)
                    || Existe(QStringLiteral("GENERAL"), QStringLiteral("USUARIO")));
        ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                      QStringLiteral("INSERT INTO USUARIO (Codigo, Nombre) VALUES (?, ?)"),
                      QStringLiteral("DatabaseGeneral"), QString(), {QStringLiteral("JEFE"), QStringLiteral("Jefe")}),
                  QString());
        TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("JEFE"));
        SetServiciosBusqueda(new TBusquedaMaestros(tablasBuscadas, respuestasBusqueda));
        area = std::make_unique<QMdiArea>();
        area->resize(1200, 800);
        area->show();
        QApplication::setActiveWindow(area.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        TModuloDatos::SetAreaMDI([this] { return area.get(); });
        RegistrarMaestrosMantenimiento();
    }
    void TearDown() override
    {
        area.reset();
        for (const char* clase : {"TfCALIEQUI", "TfMANTOPER", "TfCALIMECA", "TfMANTPMAN", "TfMANTPAOP", "TfMANTPAUS",
                                  "TfMANTAVER", "TfCALICALB", "TfCALILFVE", "TfMANTLEEQ"})
            TModuloDatos::RegistrarClaseFormulario(QLatin1String(clase), nullptr);
        TModuloDatos::SetAreaMDI(nullptr);
        SetServiciosBusqueda(nullptr);
        TModuloDatos::SetCodigoUsuarioActual(QString());
        delete md;
        md = nullptr;
        TMDMantenimiento::SetReloj({});
        TModuloDatos::DecimalesMonedaBase = 0;
        ModuloDatos = nullptr;
        ModuloDatosActivo = false;
        modulo.reset();
        GENEINICTest::TearDown();
    }

    // The program the user may not open.
    void Denegar(const QString& Titulo)
    {
        ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                      QStringLiteral("UPDATE USUARIO SET ProgramasNoAccesibles = ? WHERE Codigo = ?"),
                      QStringLiteral("DatabaseGeneral"), QString(), {Titulo, QStringLiteral("JEFE")}),
                  QString());
    }
    // Opens a program as the main menu does.
    template <class T> T* Abrir(const char* Clase, const char* Nombre)
    {
        QWidget* form = nullptr;
        modulo->LlamarPrograma(QLatin1String(Clase), form, QLatin1String(Nombre), QString());
        QCoreApplication::processEvents();
        return qobject_cast<T*>(form);
    }
    // The MDI child whose name begins with Nombre, if any.
    QWidget* Ventana(const QString& Nombre) const
    {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName().startsWith(Nombre))
                return sub->widget();
        return nullptr;
    }
    void Sql(const QString& Sentencia, const QVariantList& Valores = {})
    {
        const QString r = modulo->EjecutarSentenciaSQLParametros(Sentencia, QString(), QString(), Valores);
        ASSERT_FALSE(r.startsWith(QLatin1String("Error"))) << r.toStdString();
    }
    QString Consulta(const QString& Sentencia, const QVariantList& Valores = {})
    {
        QString r = modulo->EjecutarSentenciaSQLParametros(Sentencia, QString(), QString(), Valores);
        while (r.endsWith(u'\n') || r.endsWith(u'\r'))
            r.chop(1);
        return r;
    }
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }
    static QString Todos() { return Mostrados().join(u'\n'); }
    static void Limpiar() { fw::ui::TMessageService::Instance().ClearShown(); }
    static void Responder(const QStringList& Respuestas)
    {
        fw::ui::TMessageService::Instance().PresetAnswers(Respuestas);
    }
    static void Procesar()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // A key as the user presses it on the control that has the focus.
    static void Tecla(fw::ui::TForm* Form, int Key, Qt::KeyboardModifiers Shift = Qt::NoModifier,
                      const QString& Texto = QString())
    {
        Form->PulsarTecla(Key, Shift, Texto);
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
    static QDateTime F(int Anio, int Mes, int Dia) { return QDateTime(QDate(Anio, Mes, Dia), QTime(0, 0)); }

    std::unique_ptr<TModuloDatos> modulo;
    TMDMantenimiento* md = nullptr;
    std::unique_ptr<QMdiArea> area;
    QStringList tablasBuscadas;
    QList<QStringList> respuestasBusqueda;
};
