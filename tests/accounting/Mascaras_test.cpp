// The checks before posting (masks, accounting dates, month ranges) and the
// lookups of accounts and entries.
#include "tests/accounting/ContabilidadFixture.h"

namespace {

// Adds two insert helpers to the shared fixture, so each test writes only the concept and mask
// rows it needs and then calls mdk, which reads them back.
class MascarasTest : public ContabilidadTest {
protected:
    void Concepto(int Codigo, const char* Funcion)
    {
        Sql(QStringLiteral("INSERT INTO CONCEPTO (Codigo, Funcion) VALUES (?, ?)"), {Codigo, QString::fromUtf8(Funcion)});
    }
    // The account is inserted without checking the chart, which lets a test define a mask line for
    // an account that does not exist.
    void LineaMascara(int Mascara, int Linea, const QString& Cuenta, int Concepto)
    {
        Sql(QStringLiteral("INSERT INTO LMASCARA (NumeroMascara, Linea, CodigoCuenta, CodigoConcepto) "
                           "VALUES (?, ?, ?, ?)"),
            {Mascara, Linea, Cuenta, Concepto});
    }
};

TEST_F(MascarasTest, ASalesMaskGivesEachFunctionItsAccountAndTellsWhatIsMissing)
{
    // A mask line reaches its function through the concept code: the line gives the account, the
    // concept's Funcion decides which position of the lists it fills.
    Concepto(1, "Clientes Varios");
    Concepto(2, "Ventas");
    Concepto(3, "IVA Ventas 3");
    Concepto(4, "Diferencias Cambio");
    Concepto(5, "Compras");
    for (const char* c : {"43000000", "70000000", "70000001", "47700003", "66800000"})
        Cuenta(QLatin1String(c));
    LineaMascara(1, 1, QStringLiteral("43000000"), 1);
    LineaMascara(1, 2, QStringLiteral("70000000"), 2);
    // A later line of the same function replaces the earlier one; a line
    // of another mask's function is ignored.
    LineaMascara(1, 3, QStringLiteral("70000001"), 2);
    LineaMascara(1, 4, QStringLiteral("66800000"), 5);
    // The only VAT account is the third one: enough.
    LineaMascara(1, 5, QStringLiteral("47700003"), 3);
    LineaMascara(1, 6, QStringLiteral("66800000"), 4);
    QStringList cuentas;
    QList<int> conceptos;
    OlvidarMensajes();
    EXPECT_TRUE(mdk->TestMascaraVentasOK(1, cuentas, conceptos));
    EXPECT_EQ(Mensajes(), QString());
    // Asserted rather than expected, because the at() calls below would abort the run on a shorter
    // list.
    ASSERT_EQ(cuentas.size(), 21);
    ASSERT_EQ(conceptos.size(), 21);
    EXPECT_EQ(cuentas.at(0), "43000000");
    EXPECT_EQ(cuentas.at(1), "70000001");
    // Both lists share their positions: index 1 holds account 70000001 in one and its concept, 2,
    // in the other.
    EXPECT_EQ(conceptos.at(1), 2);
    EXPECT_EQ(cuentas.at(14), "47700003");
    EXPECT_EQ(cuentas.at(18), "66800000");
    EXPECT_EQ(cuentas.at(12), QString());

    // An account missing from the chart stops the scan: what follows it is
    // missing too, and told after it.
    LineaMascara(2, 1, QStringLiteral("43000000"), 1);
    LineaMascara(2, 2, QStringLiteral("99999999"), 2);
    LineaMascara(2, 3, QStringLiteral("47700003"), 3);
    OlvidarMensajes();
    EXPECT_FALSE(mdk->TestMascaraVentasOK(2, cuentas, conceptos));
    const QString m = Mensajes();
    // indexOf gives -1 for an absent text, so requiring the first position to be at least 0 and
    // each next one to be greater proves both presence and order.
    const int cuenta = m.indexOf(QStringLiteral("¡ No existe la Cuenta 99999999 definida en la máscara !"));
    const int ventas = m.indexOf(QStringLiteral("¡La máscara no tiene definida una cuenta de ventas!"));
    const int iva = m.indexOf(QStringLiteral("¡La máscara no tiene definida una cuenta de IVA!"));
    EXPECT_GE(cuenta, 0) << m.toStdString();
    EXPECT_GT(ventas, cuenta) << m.toStdString();
    EXPECT_GT(iva, ventas) << m.toStdString();
    // The customer line comes before the missing account, so it was already taken and must not be
    // reported.
    EXPECT_FALSE(m.contains(QStringLiteral("clientes varios")));
    // A missing exchange-difference account is only a warning.
    EXPECT_TRUE(m.contains(QStringLiteral("¡La máscara no tiene definida una cuenta de Diferencias de Cambio!")));
    // The lists are reused from the first call, where this position held 47700003; finding it
    // empty shows that old results are cleared.
    EXPECT_EQ(cuentas.at(14), QString());

    // Inventory: three positions, each told.
    OlvidarMensajes();
    // Mask 9 has no lines at all, yet the lists still come back at full size, 3 here and 22 for
    // purchases, so callers can index them even after a failure.
    EXPECT_FALSE(mdk->TestMascaraInventarioOK(9, cuentas, conceptos));
    EXPECT_EQ(cuentas.size(), 3);
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("Variación Negativa de Existencias")));
    EXPECT_FALSE(mdk->TestMascaraComprasOK(9, cuentas, conceptos));
    EXPECT_EQ(cuentas.size(), 22);
}

TEST_F(MascarasTest, AccountingDatesAndMonthRanges)
{
    // Two separate closings: entries are closed up to 31 January, invoices up to 31 March. The
    // dates below fall on either side of one or both.
    Paracont(QStringLiteral("FechaUltimoCierre = ?, FechaUltimoCierreFacturas = ?"), {D(2025, 1, 31), D(2025, 3, 31)});
    OlvidarMensajes();
    EXPECT_FALSE(mdk->TestFechaContableOk(2025, D(2024, 12, 31), QStringLiteral("Texto:Factura 7")));
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("¡El año de la fecha no pertenece al ejercicio! (Factura 7)")))
        << Mensajes().toStdString();
    // The closing day itself is closed.
    EXPECT_FALSE(mdk->TestFechaContableOk(2025, D(2025, 1, 31), QString()));
    EXPECT_TRUE(mdk->TestFechaContableOk(2025, D(2025, 2, 1), QString()));
    OlvidarMensajes();
    // 1 February was accepted just above; as an invoice it is refused, because it falls before the
    // 31 March invoice closing.
    EXPECT_FALSE(mdk->TestFechaContableOk(2025, D(2025, 2, 1), QStringLiteral("EsFactura")));
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("Fecha de Cierre de Facturas!")));
    EXPECT_TRUE(mdk->TestFechaContableOk(2025, D(2025, 2, 1), QStringLiteral("EsFactura,NoCheckFechaCierre")));
    EXPECT_TRUE(mdk->TestFechaContableOk(2025, D(2025, 1, 1), QStringLiteral("NoCheckFechaCierre")));
    OlvidarMensajes();
    // The same closed date as before is still refused, but without a message.
    EXPECT_FALSE(mdk->TestFechaContableOk(2025, D(2025, 1, 31), QStringLiteral("Silenciosa")));
    EXPECT_EQ(Mensajes(), QString());

    EXPECT_TRUE(mdk->TestDesdeHastaMesOk(1, 12));
    EXPECT_FALSE(mdk->TestDesdeHastaMesOk(5, 4));
    // The starting month changes what counts as a valid range: 5 to 4 was refused before it was
    // set, while 9 to 3 now passes although it crosses December.
    Paracont(QStringLiteral("MesInicioEjercicio = 7"));
    EXPECT_TRUE(mdk->TestDesdeHastaMesOk(9, 3));
    OlvidarMensajes();
    EXPECT_FALSE(mdk->TestDesdeHastaMesOk(8, 10));
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("¡El rango Desde-Hasta Mes es incorrecto!")));
}

TEST_F(MascarasTest, AccountListsCodesAndLookups)
{
    // The list mixes ranges and beginnings of codes. The z's stretch the upper end so that longer
    // codes starting with 5 still sort inside it; 430001 falls in the range, and 600000 matches
    // the item 6.
    EXPECT_TRUE(TMDContabilidad::EsCuentaTipo(QStringLiteral("430001"), QStringLiteral("1-5zzzzzzzzz,6")));
    EXPECT_TRUE(TMDContabilidad::EsCuentaTipo(QStringLiteral("600000"), QStringLiteral("1-5zzzzzzzzz,6")));
    // An empty item ends the list, so the 6 after it is never reached.
    EXPECT_FALSE(TMDContabilidad::EsCuentaTipo(QStringLiteral("600000"), QStringLiteral("1-5zzzzzzzzz,,6")));
    EXPECT_FALSE(TMDContabilidad::EsCuentaTipo(QStringLiteral("600000"), QString()));
    EXPECT_TRUE(mdk->EsCuentaDeBalance(QStringLiteral("43000001")));
    EXPECT_FALSE(mdk->EsCuentaDeBalance(QStringLiteral("70000001")));
    Paracont(QStringLiteral("CuentasBalance = '1-5zzzzzzzzz,7'"));
    EXPECT_TRUE(mdk->EsCuentaDeBalance(QStringLiteral("70000001")));

    // The star expands to the zeros needed to reach six digits: 43*1 has three digits, so three
    // zeros go in between, giving 430001. Without a star the zeros go at the end.
    Paracont(QStringLiteral("DigitosCuentas = 6"));
    EXPECT_EQ(mdk->NormalizarCuentaContable(QStringLiteral("57*")), QStringLiteral("570000"));
    EXPECT_EQ(mdk->NormalizarCuentaContable(QStringLiteral("43*1")), QStringLiteral("430001"));
    EXPECT_EQ(mdk->NormalizarCuentaContable(QStringLiteral("4")), QStringLiteral("400000"));
    EXPECT_EQ(mdk->NormalizarCuentaContable(QStringLiteral("5720001")), QStringLiteral("5720001"));
    // Seven digits already exceed the six allowed, so there is no room to expand and the code is
    // returned with its star.
    EXPECT_EQ(mdk->NormalizarCuentaContable(QStringLiteral("572000*1")), QStringLiteral("572000*1"));

    // Types and kinds of entries, and the account of a function.
    Concepto(1, "Clientes Varios");
    Concepto(2, "Ventas");
    Cuenta(QStringLiteral("430001"), QStringLiteral("Cliente"));
    Sql(QStringLiteral("UPDATE CUENTA SET RazonSocial = 'Cliente S.A.' WHERE Codigo = '430001'"));
    Cuenta(QStringLiteral("700001"), QStringLiteral("Ventas"));
    ASSERT_EQ(mdk->AgregarAsiento(2025, 2, D(2025, 2, 1), 1, QStringLiteral("Normal")), 2);
    mdk->AgregarApunte(2025, 2, 0, D(2025, 2, 1), 1, QStringLiteral("Normal"), QStringLiteral("430001"), 1, "x", {},
                       {}, 10, 0, {}, {}, 0);
    // Concept 2 ties this line to the Ventas function, which is how 700001 is found below.
    mdk->AgregarApunte(2025, 2, 0, D(2025, 2, 1), 1, QStringLiteral("Normal"), QStringLiteral("700001"), 2, "x", {},
                       {}, 0, 10, {}, {}, 0);
    EXPECT_EQ(mdk->GetTipoAsiento(2025, 2), QStringLiteral("Normal,Ventas"));
    EXPECT_EQ(mdk->GetCuentaEnAsiento(2025, 2, QStringLiteral("Funcion=Ventas")), QStringLiteral("700001"));
    // Without the Funcion= prefix the text is not taken as a function, and the result is empty.
    EXPECT_EQ(mdk->GetCuentaEnAsiento(2025, 2, QStringLiteral("Ventas")), QString());
    EXPECT_FALSE(mdk->HayTipoAsiento(QStringLiteral("Apertura;Cierre"), 2025));
    ASSERT_EQ(mdk->AgregarAsiento(2025, 3, D(2025, 12, 31), 1, QStringLiteral("Cierre")), 3);
    // One type of the semicolon list is enough: the year has a Cierre entry but no Apertura.
    EXPECT_TRUE(mdk->HayTipoAsiento(QStringLiteral("Apertura;Cierre"), 2025));
    EXPECT_FALSE(mdk->HayTipoAsiento(QStringLiteral("Apertura;Cierre"), 2024));
    // The result is text with the new entry's number after the slash, hence the section taken
    // below.
    const QString contra = mdk->ContabilizarContraasiento(2025, 2, D(2025, 3, 1));
    EXPECT_EQ(mdk->GetTipoAsiento(2025, contra.section(u'/', 1).toInt()), QStringLiteral("Contraasiento"));

    EXPECT_EQ(mdk->GetTituloCuenta(QStringLiteral("700001")), QStringLiteral("Ventas"));
    EXPECT_EQ(mdk->RazonSocialCuenta(QStringLiteral("430001")), QStringLiteral("Cliente S.A."));
    // Only 430001 was given a RazonSocial, so this account falls back to its title.
    EXPECT_EQ(mdk->RazonSocialCuenta(QStringLiteral("700001")), QStringLiteral("Ventas"));
    EXPECT_EQ(mdk->GetTituloCuenta(QStringLiteral("999")), QString());

    // Destination captions: the parameters' titles, else the field's words.
    EXPECT_EQ(mdk->GetTituloCampoDestino(QStringLiteral("DestinoContable2")), QStringLiteral("Destino Contable 2"));
    EXPECT_EQ(mdk->GetTituloCampoDestino(QStringLiteral("Destino2")), QStringLiteral("Destino 2"));
    EXPECT_EQ(mdk->GetTituloCampoDestino(QStringLiteral("Otro")), QStringLiteral("Destino"));
    Paracont(QStringLiteral("TituloCampoDestino = 'Proyecto'"));
    EXPECT_EQ(mdk->GetTituloCampoDestino(QStringLiteral("DestinoContable")), QStringLiteral("Proyecto"));
}

} // namespace
