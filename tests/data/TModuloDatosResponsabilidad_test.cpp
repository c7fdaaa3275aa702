// Previous values of a record and document responsibility (RESPDOC): its
// reading with and without the final "|" and its copy between records.
#include "tests/data/DuplicacionPrueba.h"

// The fixture adds nothing of its own: the module, the PEDIDO table, the RESPDOC rows and the user
// names the tests rely on come from DocumentosPrueba, so a change to the data there moves the
// values expected here.
class Responsabilidad : public DocumentosPrueba { };

TEST_F(Responsabilidad, ValoresAnteriores)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Tabla("PEDIDO");
    // The kept values are a list of "field=value" texts, five here. Field names are matched
    // without regard to case, and an unknown field or a null list reads as "", the same as an
    // empty field.
    const QVariant antes = modulo->GuardaValoresAnterioresRegistro(t.get());
    ASSERT_EQ(antes.toList().size(), 5);
    EXPECT_EQ(antes.toList().value(4).toString().toLower(), "horainicio=09:30:00");
    EXPECT_EQ(TModuloDatos::ValorAnteriorCampo("cliente", antes), "CLI1");
    EXPECT_EQ(TModuloDatos::ValorAnteriorCampo("NoHay", antes), "");
    EXPECT_EQ(TModuloDatos::ValorAnteriorCampo("Cliente", QVariant()), "");

    t->Edit();
    EXPECT_FALSE(modulo->HaCambiadoValorCampo(t.get(), "Cliente;HoraInicio", antes));
    t->FieldByName("Cliente")->SetAsString("CLI2");
    // The fields go in one text split by ";" and a single difference is enough: Serie is unchanged
    // here, Cliente is not.
    EXPECT_TRUE(modulo->HaCambiadoValorCampo(t.get(), "Serie;cliente", antes));
    EXPECT_FALSE(modulo->HaCambiadoValorCampo(t.get(), "Serie;Numero", antes));
    EXPECT_TRUE(modulo->HaCambiadoValorCampo(t.get(), "Serie", QVariant())); // nothing kept
    EXPECT_FALSE(modulo->HaCambiadoValorCampo(t.get(), "Cliente", QVariant::fromValue(nullptr))); // null
    t->Cancel();
    t->Append();
    EXPECT_TRUE(modulo->HaCambiadoValorCampo(t.get(), "Serie", antes));
    t->Cancel();

    // A value holding "=" compares only its part before it.
    Ejecutar("UPDATE PEDIDO SET Cliente = 'a=b'");
    // The UPDATE went past this table object, so it has to reread the row before the values are
    // kept and compared.
    t->Refresh();
    EXPECT_TRUE(modulo->HaCambiadoValorCampo(t.get(), "Cliente", modulo->GuardaValoresAnterioresRegistro(t.get())));
}

TEST_F(Responsabilidad, LecturaConYSinSeparadorFinal)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("INSERT INTO RESPDOC (NombreTabla, ClaveTabla, RealizadoPor) VALUES ('PEDIDO', '125', 5)");
    Ejecutar("INSERT INTO RESPDOC (NombreTabla, ClaveTabla, RealizadoPor) VALUES ('PEDIDO', '126|', 7)");
    const QString items = "RealizadoPor;NombreRealizadoPor;NombreAprobadoPor;NoHay";
    EXPECT_EQ(modulo->MirarRegistroResponsabilidad("PEDIDO", "125", items).toList(),
              (QVariantList{"5", "Ana", "", ""}));
    // Asking with the final "|" also finds a key stored without it (125), but asking for 126 does
    // not find the stored "126|". A row not found gives a null value, not an empty list.
    EXPECT_EQ(modulo->MirarRegistroResponsabilidad("EMPRESA01.PEDIDO", "125|", items).toList().value(0), "5");
    EXPECT_EQ(modulo->MirarRegistroResponsabilidad("PEDIDO", "126|", items).toList().value(1), "Luis");
    EXPECT_TRUE(modulo->MirarRegistroResponsabilidad("PEDIDO", "126", items).isNull());
    EXPECT_TRUE(modulo->MirarRegistroResponsabilidad("PEDIDO", "999", items).isNull());

    // With no items named, the whole record comes back: 11 values, with the three people's names
    // at positions 8 to 10.
    const QVariantList todo = modulo->MirarRegistroResponsabilidad("PEDIDO", "A|1", "").toList();
    ASSERT_EQ(todo.size(), 11);
    EXPECT_EQ(todo.value(0), "PEDIDO");
    EXPECT_EQ(todo.mid(8), (QVariantList{"Ana", "Luis", "Luis"}));
}

TEST_F(Responsabilidad, CopiaEntreRegistros)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // A new destination keeps the key as received, final "|" included.
    EXPECT_TRUE(modulo->AsignaResponsabilidadDocumental("PEDIDO", "A|1|", "EMPRESA01.PEDIDO", "B|1|"));
    // COALESCE turns a null RegistradoPor into 0 so that it would show in the text. LIKE 'B%'
    // would also bring out a second row stored without the final "|".
    EXPECT_EQ(Filas("SELECT ClaveTabla, RealizadoPor, AprobadoPor, COALESCE(RegistradoPor, 0) FROM RESPDOC "
                    "WHERE ClaveTabla LIKE 'B%'"),
              QStringList{"B|1|/5/7/7"});
    // An existing one is updated (its own registration date stays).
    Ejecutar("UPDATE RESPDOC SET RealizadoPor = 1 WHERE ClaveTabla = 'B|1|'");
    EXPECT_TRUE(modulo->AsignaResponsabilidadDocumental("PEDIDO", "A|1", "PEDIDO", "B|1|"));
    EXPECT_EQ(Filas("SELECT RealizadoPor FROM RESPDOC WHERE ClaveTabla LIKE 'B%'"), QStringList{"5"});
    // No source row: nothing, silently.
    Mensajes().ClearShown();
    EXPECT_TRUE(modulo->AsignaResponsabilidadDocumental("PEDIDO", "Z|9", "PEDIDO", "Z|10"));
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM RESPDOC"), QStringList{"3"});
}
