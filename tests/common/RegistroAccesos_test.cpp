// The access history written by the data layer: one REGACCES row beside
// every insert, update and delete of a company record while the setting is
// on, in the same transaction as the change; none for general tables or
// with the setting off.
#include "tests/common/EmpresaFixture.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TZRBTable.h"

namespace {

class RegistroAccesosTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("ANA"));
        ConfiguracionAplicacion().RegistroAccesosActivado = true;
        serie = std::make_unique<TZRBTable>(inic.get());
        serie->SetTableName(QStringLiteral("SERIE"));
        ASSERT_TRUE(inic->AperturaTablaOK(serie.get()));
    }
    void TearDown() override
    {
        serie.reset();
        ConfiguracionAplicacion().RegistroAccesosActivado = false;
        TModuloDatos::SetCodigoUsuarioActual(QString());
        EmpresaTest::TearDown();
    }
    void Alta(int Codigo, const QString& Descripcion)
    {
        serie->Append();
        serie->FieldByName("Codigo")->SetAsInteger(Codigo);
        serie->FieldByName("Descripcion")->SetAsString(Descripcion);
        serie->Post();
    }
    // The history rows of SERIE, oldest first: key|user|action|data.
    QString Historial()
    {
        return Consulta("SELECT ClaveTabla, CodigoUsuario, Accion, Datos FROM REGACCES WHERE NombreTabla = 'SERIE'"
                        " ORDER BY IdRegistro");
    }

    std::unique_ptr<TZRBTable> serie;
};

TEST_F(RegistroAccesosTest, EveryChangeOfACompanyRecordWritesItsRow)
{
    Alta(7, "Facturas");
    serie->Edit();
    serie->FieldByName("Descripcion")->SetAsString("Abonos");
    serie->Post();
    serie->Edit(); // an edit that changes nothing tells of nothing
    serie->Post();
    ASSERT_TRUE(serie->FindKey({7}));
    serie->Delete();
    // (the query service shows a memo's line breaks as blanks)
    EXPECT_EQ(Historial(), "7|ANA|Alta|Codigo=7 Descripcion=Facturas\r\n"
                           "7|ANA|Modificación|Descripcion=Abonos\r\n"
                           "7|ANA|Baja|");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM REGACCES WHERE Fecha IS NULL"), "0");

    // Off, or on a general table: nothing.
    ConfiguracionAplicacion().RegistroAccesosActivado = false;
    Alta(8, "Pedidos");
    ConfiguracionAplicacion().RegistroAccesosActivado = true;
    TZRBTable usuario(inic.get());
    usuario.SetTableName("USUARIO");
    ASSERT_TRUE(inic->AperturaTablaOK(&usuario));
    usuario.Append();
    usuario.FieldByName("Codigo")->SetAsString("LUIS");
    usuario.Post();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM REGACCES"), "3");
}

TEST_F(RegistroAccesosTest, TheRowFollowsTheChangesTransaction)
{
    // Rolled back with the change.
    ASSERT_TRUE(inic->IniciarTransaccion());
    Alta(5, "Albaranes");
    ASSERT_TRUE(inic->FinalizarTransaccionSinCambiosSinConfirmar());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SERIE WHERE Codigo = 5"), "0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM REGACCES"), "0");

    // A change refused by the database tells of nothing.
    Alta(6, "Ofertas");
    TZRBTable otra(inic.get());
    otra.SetTableName("SERIE");
    ASSERT_TRUE(inic->AperturaTablaOK(&otra));
    otra.Append();
    otra.FieldByName("Codigo")->SetAsInteger(6);
    EXPECT_ANY_THROW(otra.Post());
    otra.Cancel();
    EXPECT_EQ(Consulta("SELECT Accion FROM REGACCES ORDER BY IdRegistro"), "Alta");

    // The history cannot be written: the change is not kept either.
    Sql("DROP TABLE REGACCES");
    Sql("CREATE TABLE REGACCES (IdRegistro INTEGER PRIMARY KEY, NombreTabla VARCHAR(30), ClaveTabla VARCHAR(136),"
        " CodigoUsuario VARCHAR(10), Fecha TIMESTAMP, Accion VARCHAR(20), Datos VARCHAR(1) CHECK (Datos = ''))");
    EXPECT_ANY_THROW(Alta(11, "Pedidos"));
    serie->Cancel();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SERIE WHERE Codigo = 11"), "0");
}

} // namespace
