#pragma once
// The breakdown-notice forms on a company database of the engine of the
// run (today is Monday 15 June 2026): an MDI area for the launcher, the
// two forms registered, and a message box answered by the test. The
// answers of questions and prompts are taken in order ("SI", "NO", a text
// to type, "<propuesta>" to accept what the box proposes, "<cancelar>" for
// Esc); what each prompt proposed is kept; other boxes are accepted.
#include "maintenance/TfMANTAVER.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/maintenance/MantenimientoFixture.h"

#include "data/TZRBTable.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TfGENEMENS.h"

#include <QLineEdit>
#include <QPushButton>

class AveriasTest : public ProgramasEnAreaTest<MantenimientoTest> {
protected:
    void SetUp() override
    {
        MantenimientoTest::SetUp();
        if (IsSkipped())
            return;
        fw::ui::TMessageService::Instance().SetResponder([this](fw::ui::TfGENEMENS& Caja) { return Responder(Caja); });
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        RegistrarAveriasMantenimiento();
        Usuario(QStringLiteral("JEFE"));
    }
    void TearDown() override
    {
        CerrarArea({"TfMANTAVER", "TfMANTCAVE", "TfMANTLDAV"});
        Procesar();
        TfMANTAVER::CodigoEquipoPorDefecto.clear();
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

    void Limpiar()
    {
        fw::ui::TMessageService::Instance().ClearShown();
        propuestas.clear();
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
    void UsuarioSinAcceso(const QString& Titulo) { Usuario(QStringLiteral("SINAVISOS"), Titulo); }

    QStringList respuestas;
    QStringList propuestas;
};
