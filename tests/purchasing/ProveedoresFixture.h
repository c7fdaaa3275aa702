#pragma once
// The supplier master opened as the user opens it, in an MDI area, on the
// purchasing company, with the helpers that read and write its record.
#include "tests/common/MaestrosFixture.h"
#include "tests/purchasing/ComprasFixture.h"

#include "data/PuertaPantallas.h"
#include "data/TZRBTable.h"
#include "purchasing/TfCCOMPROV.h"

// The search dialog, played: the rows it answers, and the tables it was
// opened on.
class TBusquedaProveedores : public IServiciosBusqueda {
public:
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString&, const QString&) override
    {
        Tablas << NombreTabla;
        if (Respuestas.isEmpty())
            return std::nullopt;
        return Respuestas.takeFirst();
    }
    QStringList Tablas;
    QList<QStringList> Respuestas;
};

class TfCCOMPROVTest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarMaestroProveedores();
        Paracom(QStringLiteral("TipoPortes = 'Pagados'"));
    }
    void TearDown() override
    {
        CerrarArea({"TfCCOMPROV", "TfCCOMCPED", "TfCCOMCREC", "TfGENECONT"});
        ComprasTest::TearDown();
    }
    TfCCOMPROV* AbrirProveedores()
    {
        auto* form = Abrir<TfCCOMPROV>("TfCCOMPROV", "fCCOMPROV");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    static QString Campo(TfCCOMPROV* Form, const char* Nombre)
    {
        return Form->Table1->FieldByName(QLatin1String(Nombre))->AsString();
    }
    static void Poner(TfCCOMPROV* Form, const char* Nombre, const QVariant& Valor)
    {
        Form->Table1->FieldByName(QLatin1String(Nombre))->SetValue(Valor);
    }
    static void En(TfCCOMPROV* Form, int Codigo)
    {
        Form->Table1->Refresh();
        ASSERT_TRUE(Form->Table1->FindKey({Codigo}));
    }
    // The accounting parameters of the current company: accounts of D digits.
    void DigitosCuentas(int D)
    {
        modulo->EjecutarSentenciaSQLParametros(QStringLiteral("DELETE FROM PARACONT"), QStringLiteral("Database"),
                                               QStringLiteral("Silenciosa"), {});
        Sql(QStringLiteral("INSERT INTO PARACONT (IdRegistro, DigitosCuentas) VALUES (1, ?)"), {D});
    }
};
