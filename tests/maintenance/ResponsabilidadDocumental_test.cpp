// The document responsibility of equipment records, as the user meets it in
// the equipment master: Ctrl+R and the prompt after a save open
// "Responsabilidad Documental" for a configured table; a configuration of
// the registration alone writes RESPDOC without a dialog; a code list
// restricts who may perform, and the search offers only those operators.
#include "tests/maintenance/MaestrosMantenimientoFixture.h"

#include "common/dialogs/TfGENERESP.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TZRBTable.h"
#include "maintenance/TfCALIEQUI.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace responsabilidadDocumental {

class ResponsabilidadDocumentalTest : public MaestrosMantenimientoTest {
protected:
    void SetUp() override
    {
        MaestrosMantenimientoTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(carpeta.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        QFile ini(carpeta.filePath("RAVAVU.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Configuración]\r\nResponsabilidadDocumentalActivada=SI\r\n").toUtf8());
        ini.close();
        for (const auto& o : {QVariantList{3, "Tres", "ANA"}, QVariantList{5, "Cinco", "JEFE"},
                              QVariantList{7, "Siete", ""}, QVariantList{9, "Nueve", ""}})
            Sql("INSERT INTO OPERARIO (Codigo, Nombre, CodigoUsuario) VALUES (?, ?, ?)", o);
        for (const char* e : {"E1", "E2"})
            Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion, TipoMantenimiento, TipoCalibracion) "
                "VALUES (?, ?, ?, ?)",
                {e, "Prensa", "Interno", "Interna"});
    }
    void TearDown() override
    {
        TfGENERESP::SetResponder(nullptr);
        ConfiguracionPrograma().Restablecer();
        MaestrosMantenimientoTest::TearDown();
    }
    void Configurar(const QString& Campos)
    {
        Sql("DELETE FROM CONFRESP");
        Sql("INSERT INTO CONFRESP (NombreTabla, CamposSolicitados) VALUES (?, ?)", {"EQUIPO", Campos});
    }
    TfCALIEQUI* AbrirEn(const QString& Codigo)
    {
        auto* form = Abrir<TfCALIEQUI>("TfCALIEQUI", "fCALIEQUI");
        if (!form)
            return nullptr;
        form->pbRefrescar->click();
        EXPECT_TRUE(form->Table1->FindKey({Codigo}));
        return form;
    }
    QString Fila(const QString& Clave)
    {
        return Consulta("SELECT RealizadoPor, AprobadoPor, RegistradoPor FROM RESPDOC WHERE NombreTabla = ? AND "
                        "ClaveTabla = ?",
                        {"EQUIPO", Clave});
    }
    QString Fecha(const char* Campo, const QString& Clave)
    {
        return Consulta(QStringLiteral("SELECT %1 FROM RESPDOC WHERE NombreTabla = ? AND ClaveTabla = ?")
                            .arg(QLatin1String(Campo)),
                        {"EQUIPO", Clave})
            .left(10);
    }
    static QString Hoy() { return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); }

    QTemporaryDir carpeta;
};

TEST_F(ResponsabilidadDocumentalTest, TheRegistrationAloneIsWrittenWithoutADialog)
{
    Configurar("RegistradoPor\r\nFechaRegistro");
    bool mostrado = false;
    TfGENERESP::SetResponder([&](TfGENERESP&) {
        mostrado = true;
        return int(TfGENERESP::mrCancel);
    });
    auto* form = AbrirEn("E1");
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(mostrado);
    EXPECT_EQ(Fila("E1"), "0|0|5");
    EXPECT_EQ(Fecha("FechaRegistro", "E1"), Hoy());
}

TEST_F(ResponsabilidadDocumentalTest, CtrlRAndTheSaveOpenTheDialogAndACodeListLimitsThePerformer)
{
    Configurar("RealizadoPor:3,7\r\nFechaRealizacion\r\nAprobadoPor\r\nFechaAprobacion");
    auto* form = AbrirEn("E1");
    ASSERT_TRUE(form);

    // The user's operator (5) is not among 3 and 7: "+" does nothing; he
    // may approve himself, and the save writes the row.
    QString titulo;
    TfGENERESP::SetResponder([&](TfGENERESP& d) {
        titulo = d.windowTitle();
        EXPECT_TRUE(d.PanelRealizadoPor->isEnabled());
        EXPECT_EQ(d.AprobadoPor->text(), "Cinco");
        d.pbAsignar_RealizadoPor->click();
        EXPECT_EQ(d.RealizadoPor->text(), "");
        d.pbGrabar->click();
        return int(TfGENERESP::mrNone);
    });
    Limpiar();
    Tecla(form, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(titulo, "Responsabilidad Documental (EQUIPO: E1)");
    EXPECT_TRUE(tablasBuscadas.isEmpty());
    EXPECT_EQ(Fila("E1"), "0|5|0");
    EXPECT_EQ(Fecha("FechaAprobacion", "E1"), Hoy());
    // No performer: the performance date stays empty.
    EXPECT_EQ(Fecha("FechaRealizacion", "E1"), "");

    // Linked to operator 3, the search offers 3 and 7 and the one chosen
    // performs, today.
    Sql("UPDATE OPERARIO SET CodigoUsuario = ? WHERE Codigo = ?", {"JEFE", 3});
    Sql("UPDATE OPERARIO SET CodigoUsuario = ? WHERE Codigo = ?", {"", 5});
    respuestasBusqueda = {{"7"}};
    TfGENERESP::SetResponder([&](TfGENERESP& d) {
        d.pbAsignar_RealizadoPor->click();
        EXPECT_EQ(d.RealizadoPor->text(), "Siete");
        d.pbGrabar->click();
        return int(TfGENERESP::mrNone);
    });
    Tecla(form, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(tablasBuscadas, QStringList{"OPERARIO"});
    EXPECT_EQ(filtrosBuscados, QStringList{"(Codigo=3) OR (Codigo=7)"});
    EXPECT_EQ(Fila("E1"), "7|5|0");
    EXPECT_EQ(Fecha("FechaRealizacion", "E1"), Hoy());

    // A performer outside the list is refused at the save; the dialog
    // stays open and nothing changes. "-" clears him, as it clears the
    // approver, whoever recorded him.
    Sql("UPDATE RESPDOC SET RealizadoPor = 9 WHERE ClaveTabla = ?", {"E1"});
    int resultado = -1;
    TfGENERESP::SetResponder([&](TfGENERESP& d) {
        d.pbGrabar->click();
        resultado = d.ModalResult;
        d.pbCancelar_RealizadoPor->click();
        EXPECT_EQ(d.RealizadoPor->text(), "");
        EXPECT_EQ(d.FechaRealizacion->text(), "");
        d.pbGrabar->click();
        return int(TfGENERESP::mrNone);
    });
    Limpiar();
    Tecla(form, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(resultado, int(TfGENERESP::mrNone));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El Operario de Realizado Por no está autorizado!"});
    EXPECT_EQ(Fila("E1"), "0|5|0");

    // A record without a row yet is asked for after its save.
    ASSERT_TRUE(form->Table1->FindKey({"E2"}));
    titulo.clear();
    TfGENERESP::SetResponder([&](TfGENERESP& d) {
        titulo = d.windowTitle();
        return int(TfGENERESP::mrCancel);
    });
    form->Table1->Edit();
    form->Table1->FieldByName("Descripcion")->SetAsString("Prensa grande");
    form->Table1->Post();
    EXPECT_EQ(titulo, "Responsabilidad Documental (EQUIPO: E2)");
}

} // namespace responsabilidadDocumental
