#pragma once
// The breakdown-notice forms on a company database of the engine of the
// run (today is Monday 15 June 2026): an MDI area for the launcher, the
// two forms registered, and a message box answered by the test. The
// answers of questions and prompts are taken in order ("SI", "NO", a text
// to type, "<propuesta>" to accept what the box proposes, "<cancelar>" for
// Esc); what each prompt proposed is kept; other boxes are accepted.
#include "maintenance/TfMANTAVER.h"
#include "tests/maintenance/MantenimientoFixture.h"

#include "data/ServiciosBusqueda.h"
#include "data/TZRBTable.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TfGENEMENS.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <memory>

class AveriasTest : public MantenimientoTest {
protected:
    void SetUp() override
    {
        MantenimientoTest::SetUp();
        if (IsSkipped())
            return;
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.SetResponder([this](fw::ui::TfGENEMENS& Caja) { return Responder(Caja); });
        ModuloDatosActivo = true;
        area = std::make_unique<QMdiArea>();
        area->resize(1200, 800);
        area->show();
        QApplication::setActiveWindow(area.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(area.get()));
        TModuloDatos::SetAreaMDI([this] { return area.get(); });
        RegistrarAveriasMantenimiento();
        Usuario(QStringLiteral("JEFE"));
    }
    void TearDown() override
    {
        area.reset();
        Procesar();
        TModuloDatos::SetAreaMDI(nullptr);
        for (const char* clase : {"TfMANTAVER", "TfMANTCAVE", "TfMANTLDAV"})
            TModuloDatos::RegistrarClaseFormulario(QLatin1String(clase), nullptr);
        TModuloDatos::SetCodigoUsuarioActual(QString());
        SetServiciosBusqueda(nullptr);
        TfMANTAVER::CodigoEquipoPorDefecto.clear();
        ModuloDatosActivo = false;
        MantenimientoTest::TearDown();
    }

    int Responder(fw::ui::TfGENEMENS& Caja)
    {
        const QString tipo = Caja.MensajeTipo;
        if (tipo != QLatin1String("C") && tipo != QLatin1String("P")) {
            Caja.pbAceptar->click();
            return Caja.result();
        }
        if (tipo == QLatin1String("P"))
            propuestas << Caja.EditRespuesta->text();
        const QString r = respuestas.isEmpty() ? QStringLiteral("<cancelar>") : respuestas.takeFirst();
        if (r == QLatin1String("<cancelar>"))
            Caja.FormKeyDown(Qt::Key_Escape);
        else if (tipo == QLatin1String("C"))
            (r == QLatin1String("SI") ? Caja.pbSI : Caja.pbNO)->click();
        else {
            if (r != QLatin1String("<propuesta>"))
                Caja.EditRespuesta->setText(r);
            Caja.pbAceptar->click();
        }
        return Caja.result();
    }

    // A form opened as the main menu opens it.
    template <class T> T* Abrir(const char* Clase, const char* Nombre)
    {
        QWidget* form = nullptr;
        modulo->LlamarPrograma(QLatin1String(Clase), form, QLatin1String(Nombre), QString());
        QCoreApplication::processEvents();
        return qobject_cast<T*>(form);
    }
    static void Procesar()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Every message shown since the last Limpiar, as "kind:text".
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }
    void Limpiar()
    {
        fw::ui::TMessageService::Instance().ClearShown();
        propuestas.clear();
    }
    QString Consulta(const QString& Sentencia, const QVariantList& Valores = {})
    {
        QString r = modulo->EjecutarSentenciaSQLParametros(Sentencia, QStringLiteral("Database"), QString(), Valores);
        while (r.endsWith(u'\n') || r.endsWith(u'\r'))
            r.chop(1);
        return r;
    }
    void Operario(int Codigo, const QString& Nombre)
    {
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (?, ?)"), {Codigo, Nombre});
    }
    void Aviso(int Numero, const QDateTime& Fecha, const QString& Equipo, const QString& Estado,
               const QString& Descripcion = QStringLiteral("Fuga de aceite"), int Asignado = 0)
    {
        Sql(QStringLiteral("INSERT INTO AVERIA (NumeroAveria, Fecha, CodigoEquipo, Descripcion, Estado, "
                           "OperarioAviso, OperarioAsignado) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Numero, Fecha, Equipo, Descripcion, Estado, 0, Asignado});
    }
    // The rows written by the test read by an open form.
    static void Releer(TZRBTable* Tabla)
    {
        Tabla->Close();
        Tabla->Open();
    }
    // The user of the run, whose profile may not open the programs of the
    // titles given (none: every program).
    void Usuario(const QString& Codigo, const QString& NoAccesibles = QString())
    {
        if (!Existe(QStringLiteral("GENERAL"), QStringLiteral("USUARIO")))
            ASSERT_TRUE(inic->CreacionTablaOK(QStringLiteral("USUARIO"), QStringLiteral("DatabaseGeneral"), QString(), 0));
        const QString r = modulo->EjecutarSentenciaSQLParametros(
            QStringLiteral("INSERT INTO USUARIO (Codigo, Nombre, ProgramasNoAccesibles) VALUES (?, ?, ?)"),
            QStringLiteral("DatabaseGeneral"), QString(), {Codigo, Codigo, NoAccesibles});
        ASSERT_FALSE(r.startsWith(QLatin1String("Error"))) << r.toStdString();
        TModuloDatos::SetCodigoUsuarioActual(Codigo);
    }
    void UsuarioSinAcceso(const QString& Titulo) { Usuario(QStringLiteral("SINAVISOS"), Titulo); }

    std::unique_ptr<QMdiArea> area;
    QStringList respuestas;
    QStringList propuestas;
};
