// Currencies, tax and bank identifiers, series and the server's clock, the
// command queue and the accounting company of an invoice, through the
// central data module, on the engine of the run.
#include "data/ConfiguracionPrograma.h"
#include "data/TColaComandos.h"
#include "data/TSeriesBloqueo.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "platform/media/TMediaPlayer.h"
#include "tests/data/ContextoDatosPrueba.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

using fw::db::TColumnKind;

// These functions are static and need no module or database. The program directory and the message
// service are shared by the whole process, so the test changes them for the BIC cases and puts
// them back before going on.
TEST(ServiciosModuloDatos, TablaDeCasosSinBaseDeDatos)
{
    // Bank accounts.
    EXPECT_EQ(TModuloDatos::CalculaIBAN("21000418450200051332", "ES"), "ES9121000418450200051332");
    // Nineteen digits, twenty-one, and two texts of the right length with a letter or a blank
    // inside: length and characters are both checked, and an invalid account gives "" instead of
    // an IBAN with meaningless check digits.
    for (const char* malo :
         {"2100041845020005133", "210004184502000513321", "2100041845020005133A", "21000418 50200051332"})
        EXPECT_EQ(TModuloDatos::CalculaIBAN(malo, "ES"), "") << malo;
    // Letters in the account count as well, each turned into a number from A=10 to Z=35 before the
    // remainder by 97 is taken.
    EXPECT_EQ(TModuloDatos::DigitosControlSEPA("WEST12345698765432", "GB"), "82");
    // The suffix "000" takes no part in the check digits: they are worked out from the country and
    // the tax number, and the suffix is placed between them and that number.
    EXPECT_EQ(TModuloDatos::CalculaIdentificadorAcreedorSEPA("ES", "000", "B12345678"),
              "ES" + TModuloDatos::DigitosControlSEPA("B12345678", "ES") + "000B12345678");
    // The BIC of the bank from CodigosBIC.TXT beside the program; without
    // the file, the IBAN alone and a warning.
    QTemporaryDir programa;
    ASSERT_TRUE(programa.isValid());
    const QString ejecutable = ConfiguracionPrograma().DirectorioEjecutable();
    // An empty folder stands in for the program's own, so that the first call finds no
    // CodigosBIC.TXT whatever the machine running the test has installed.
    ConfiguracionPrograma().SetDirectorioEjecutable(programa.path());
    fw::ui::TMessageService::Instance().Reset();
    EXPECT_EQ(TModuloDatos::GetInternationalBankId("2100", "0418", "45", "0200051332"), "ES9121000418450200051332");
    ASSERT_EQ(fw::ui::TMessageService::Instance().Shown.size(), 1);
    EXPECT_EQ(fw::ui::TMessageService::Instance().Shown.at(0).Texto, "¡No se puede abrir el fichero de Códigos BIC!");
    {
        // The inner block closes the file when it ends, so its contents are written to disk before
        // the next call reads it.
        QFile bic(programa.filePath("CodigosBIC.TXT"));
        ASSERT_TRUE(bic.open(QIODevice::WriteOnly));
        bic.write("0049;Banco Uno;BSCHESMMXXX\r\n2100;Caixa;CAIXESBBXXX\r\n");
    }
    EXPECT_EQ(TModuloDatos::GetInternationalBankId("2100", "0418", "45", "0200051332"),
              "ES9121000418450200051332|CAIXESBBXXX");
    // Both halves are independent: a short account leaves the IBAN empty, yet the bank code still
    // finds its BIC. In the next line bank 9999 is not in the file and the answer is the IBAN
    // alone, without the "|".
    EXPECT_EQ(TModuloDatos::GetInternationalBankId("2100", "0418", "45", "02000513"), "|CAIXESBBXXX");
    EXPECT_EQ(TModuloDatos::GetInternationalBankId("9999", "0418", "45", "0200051332"), "ES1199990418450200051332");
    // Put back for the tests that follow in the same process.
    ConfiguracionPrograma().SetDirectorioEjecutable(ejecutable);
    fw::ui::TMessageService::Instance().Reset();
    // Identity documents.
    for (const char* bueno : {"12345678Z", "X1234567L", "Y12345678", "12345678A", "x1234567l"})
        EXPECT_TRUE(TModuloDatos::EsDocumentoNacionalValido(bueno)) << bueno;
    // A number without its letter, one digit too few, and a blank in front, which is not trimmed.
    for (const char* malo : {"12345678", "1234567Z", " 12345678Z"})
        EXPECT_FALSE(TModuloDatos::EsDocumentoNacionalValido(malo)) << malo;
    // The letter comes from the remainder by 23: 22 gives the last of the table, E, and 0 gives
    // the first, T.
    EXPECT_EQ(TModuloDatos::CalcularLetraNIF(22), "E");
    EXPECT_EQ(TModuloDatos::CalcularLetraNIF(0), "T");
    EXPECT_EQ(TModuloDatos::NormalizarDNI("12.345.678 Z"), "12345678Z");
    EXPECT_FALSE(TModuloDatos::EsCIFCorrecto(""));
    EXPECT_FALSE(TModuloDatos::EsCIFCorrecto("B-1234"));
    EXPECT_TRUE(TModuloDatos::EsCIFCorrecto("XYZ"));
    // EU VAT numbers by length and characters.
    for (const char* bueno : {"de 123.456.789", "ATU12345678", "NL123456789B01", "RO12", "GB123456789"})
        EXPECT_TRUE(TModuloDatos::ValidaNIFComunitarioPorLongitud(bueno)) << bueno;
    // Each country has its own pattern: DE12345678 is one digit short, and the IT and BE numbers
    // end in a letter where a digit is expected. In the accepted ones above, lower case, blanks
    // and dots do not matter.
    for (const char* malo : {"ES12345678Z", "IT1234567890A", "FR", "D", "DE12345678", "BE12345678A"})
        EXPECT_FALSE(TModuloDatos::ValidaNIFComunitarioPorLongitud(malo)) << malo;
    // The recorder's template.
    const QByteArray wav = TColaComandos::PlantillaWAV();
    // The size and the contents are both fixed, so a change to a single byte of the template is
    // noticed. The recorder test at the end relies on the same bytes.
    EXPECT_EQ(wav.size(), 62);
    EXPECT_EQ(wav.toHex(), QByteArray("524946463400000057415645666d74201200000001000100225600002256000001000800"
                                      "2800666163740400000001000000646174610100000080000d0a"));
}

// Besides preparing the base, it publishes the test's module in the global ModuloDatos, for code
// that reaches the module through that pointer.
class ServiciosModuloDatosBase : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        ModuloDatos = modulo.get();
    }
    void TearDown() override
    {
        // The global only borrows the module, so it is cleared before the base begins to take
        // things down and cannot be left pointing at a destroyed object.
        ModuloDatos = nullptr;
        ModuloDatosPrueba::TearDown();
    }
    QString Texto(int n) { return Tipo(TColumnKind::Text, n); }
};

TEST_F(ServiciosModuloDatosBase, MonedasCambiosEImportesEnLetras)
{
    Ejecutar("CREATE TABLE MONEDA (Codigo " + Tipo(TColumnKind::SmallInt) + " NOT NULL, Descripcion " + Texto(40)
             + ", Abreviatura " + Texto(5) + ", Decimales " + Tipo(TColumnKind::SmallInt) + ", Cambio "
             + Tipo(TColumnKind::Float) + ", CONSTRAINT MONEDA_Clave1 PRIMARY KEY (Codigo))");
    Ejecutar("CREATE TABLE PARAGENE (IdRegistro " + Tipo(TColumnKind::SmallInt) + " NOT NULL, TipoCambioInvertido "
             + Texto(2) + ", PlantillaNumericaExt " + Tipo(TColumnKind::Memo)
             + ", CONSTRAINT PARAGENE_Clave1 PRIMARY KEY (IdRegistro))");
    Ejecutar("INSERT INTO MONEDA VALUES (1, 'Euro', 'EUR', 2, 1), (2, 'Dólar', 'USD', 3, 1.08)");
    // The memo holds one numeric template per line. The second has four decimals, and that is
    // where the 4 expected from DecimalesPrecio comes from.
    Ejecutar("INSERT INTO PARAGENE VALUES (1, 'NO', ?)",
             {QString("PlantillaNumerica1=#,##0.0\r\nPlantillaNumerica2=#,##0.0000;-#,##0.0000 x")});
    // The module's own table objects are pointed at the test's connection and given their names
    // before anything is opened through them.
    for (auto [tabla, nombre] : {std::pair{modulo->Moneda, "MONEDA"}, std::pair{modulo->ParamGenerales, "PARAGENE"}}) {
        tabla->SetConexionDirecta(&Empresa());
        tabla->SetTableName(nombre);
    }
    ASSERT_TRUE(modulo->AbrirEIniciarTablaOK(modulo->ParamGenerales))
        << (Mensajes().Shown.isEmpty() ? std::string() : Mensajes().Shown.last().Texto.toStdString());
    // The decimals used for rounding when the options do not say otherwise; this is shared state
    // of the class.
    TModuloDatos::DecimalesMonedaBase = 2;

    EXPECT_EQ(modulo->DecimalesMoneda(2), 3);
    EXPECT_DOUBLE_EQ(modulo->CambioMoneda(2), 1.08);
    EXPECT_EQ(modulo->AbreviaturaMoneda(2), "USD");
    EXPECT_EQ(modulo->DescripcionMoneda(1), "Euro");
    // A currency that does not exist gives 0 or "" without failing, so an exchange rate of 0 can
    // mean that the code was not found.
    EXPECT_EQ(modulo->DecimalesMoneda(9), 0);
    EXPECT_DOUBLE_EQ(modulo->CambioMoneda(9), 0.0);
    EXPECT_EQ(modulo->AbreviaturaMoneda(9), "");
    EXPECT_EQ(modulo->DecimalesPrecio(), 4);

    // A rate of 0 leaves the amount as it was instead of turning it into 0.
    EXPECT_DOUBLE_EQ(modulo->ValorAlCambio(100, 0, ""), 100);
    EXPECT_DOUBLE_EQ(modulo->ValorAlCambio(10, 4, "SinRedondeo"), 40);
    EXPECT_DOUBLE_EQ(modulo->ValorAlCambio(1, 1.23456, "DecimalesMoneda=3"), 1.235);
    // A number of decimals that cannot be read falls back to the base currency's two: 1.23456
    // becomes 1.23. In the next case SinRedondeo wins over the decimals requested.
    EXPECT_DOUBLE_EQ(modulo->ValorAlCambio(1, 1.23456, "DecimalesMoneda=x"), 1.23);
    EXPECT_DOUBLE_EQ(modulo->ValorAlCambio(1, 1.23456, "DecimalesMoneda=3,SinRedondeo"), 1.23456);
    Ejecutar("UPDATE PARAGENE SET TipoCambioInvertido = 'SI'");
    // The UPDATE did not go through this open table, so it must reread its row to see the change.
    // With the rate inverted the amount is divided: 10 / 4 = 2.5, where before it was 10 * 4 = 40.
    modulo->ParamGenerales->Refresh();
    EXPECT_DOUBLE_EQ(modulo->ValorAlCambio(10, 4, "SinRedondeo"), 2.5);

    struct Caso {
        double Importe;
        const char* Letras;
    };
    // Covers the singular and plural of the currency and of the cents, the short form VEINTIUN
    // before both EUROS and MIL, and the cents being left out when there are none.
    for (const Caso& c : {Caso{1, "UN EURO"}, Caso{2, "DOS EUROS"}, Caso{21, "VEINTIUN EUROS"},
                          Caso{500, "QUINIENTOS EUROS"}, Caso{21000, "VEINTIUN MIL EUROS"},
                          Caso{1.01, "UN EURO CON UN CENT"}, Caso{200.5, "DOSCIENTOS EUROS CON CINCUENTA CENTS"}})
        EXPECT_EQ(modulo->ImporteEnLetrasConMoneda(c.Importe, 1), c.Letras) << c.Importe;

    // The numeric templates are shared by the process, so the change is undone at the end of the
    // test.
    SetPlantillaNumerica(3, "#,##0.00");
    EXPECT_TRUE(modulo->ConversionAMonedaAlternativa("1234,5D").endsWith("D"));
    // Just the ending is checked: a final D is kept, and the pair HD comes back turned round as
    // DH.
    EXPECT_TRUE(modulo->ConversionAMonedaAlternativa("12HD").endsWith("DH"));
    RestablecerPlantillasNumericas();
}

TEST_F(ServiciosModuloDatosBase, SeriesYRelojDelServidor)
{
    Ejecutar("CREATE TABLE SERIE (Codigo " + Tipo(TColumnKind::Integer) + " NOT NULL, Descripcion " + Texto(40)
             + ", NumeroDigitos " + Tipo(TColumnKind::Integer) + ", Funcion " + Texto(50)
             + ", CONSTRAINT SERIE_Clave1 PRIMARY KEY (Codigo))");
    // With six digits, series 1 covers 100000 to 199999 and so contains series 12. Series 13 also
    // starts with 1 but has another function and another length, and series 7 has no digits at
    // all.
    Ejecutar("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (1, 6, 'Facturas'), (12, 6, 'Facturas'), "
             "(2, 6, 'Facturas Rectificativas'), (13, 5, 'Albaranes'), (7, 0, 'Otros')");
    EXPECT_EQ(modulo->GetSerieSolapada("1"), "12");
    EXPECT_EQ(modulo->GetSerieSolapada("99"), "");
    EXPECT_EQ(modulo->GetSerieSolapada("7"), "");
    int minimo = -1, maximo = -1;
    // Two digits of the series and four left to fill: from 120000 to 129999. Series 0 stands for
    // the whole range, and 55, which has no row, gives back its own number at both ends.
    modulo->GetRangoSerie(12, minimo, maximo);
    EXPECT_EQ(std::pair(minimo, maximo), std::pair(120000, 129999));
    modulo->GetRangoSerie(0, minimo, maximo);
    EXPECT_EQ(std::pair(minimo, maximo), std::pair(0, 999999999));
    modulo->GetRangoSerie(55, minimo, maximo);
    EXPECT_EQ(std::pair(minimo, maximo), std::pair(55, 55));
    EXPECT_EQ(modulo->GetFuncionSerie(2), "Facturas Rectificativas");
    // 123456 fits series 1 and series 12, and the longer code wins.
    EXPECT_EQ(modulo->GetSerie(123456, "Facturas"), 12);
    // Series 2 has the function "Facturas Rectificativas" and is still found when asking for
    // "Facturas", so the two texts need not be equal.
    EXPECT_EQ(modulo->GetSerie(200001, "Facturas"), 2);
    EXPECT_EQ(modulo->GetSerie(999999, ""), 0);

    const QRegularExpression fecha("^\\d\\d/\\d\\d/\\d{4}$"), hora("^\\d\\d:\\d\\d:\\d\\d$"),
        ambas("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$");
    EXPECT_TRUE(fecha.match(modulo->GetServerDateTime("Date")).hasMatch());
    EXPECT_TRUE(hora.match(modulo->GetServerDateTime("Time")).hasMatch());
    // The option is sensitive to case: "date" is not recognised and gives date and time, as the
    // empty option does.
    for (const char* opciones : {"", "DateTime", "date"})
        EXPECT_TRUE(ambas.match(modulo->GetServerDateTime(opciones)).hasMatch()) << opciones;

    // A statement that fails never answers its failure as the value.
    Mensajes().PresetAnswers({"NO", "NO", "NO"});
    // The table is made again without its other columns, so the queries fail on a table that is
    // there. Just dropping it would be a missing table, which the module handles in another way.
    Ejecutar("DROP TABLE SERIE");
    Ejecutar("CREATE TABLE SERIE (Codigo " + Tipo(TColumnKind::Integer) + ")");
    EXPECT_EQ(modulo->GetFuncionSerie(2), "");
    EXPECT_EQ(modulo->GetSerie(123456, "Facturas"), 0);
}

TEST_F(ServiciosModuloDatosBase, ColaDeComandosYEmpresaContable)
{
    Ejecutar("CREATE TABLE QMANAGER (Id " + Tipo(TColumnKind::Integer) + " NOT NULL, Comando " + Texto(30)
             + ", Funcion " + Texto(100) + ", Fecha " + Tipo(TColumnKind::DateTime) + ", Hora "
             + Tipo(TColumnKind::DateTime) + ", Parametros " + Tipo(TColumnKind::Memo) + ", CodigoUsuario " + Texto(20)
             + ", CodigoOperario " + Tipo(TColumnKind::Integer) + ", Estado " + Texto(20) + ", IdFromDevice "
             + Texto(100) + ", Origen " + Texto(100) + ", IdInstanciaQM " + Texto(50)
             + ", CONSTRAINT QMANAGER_Clave1 PRIMARY KEY (Id))");
    Ejecutar("CREATE TABLE OPERARIO (Codigo " + Tipo(TColumnKind::Integer) + " NOT NULL, CodigoUsuario " + Texto(20)
             + ")");
    // Links the current user to operator 7. The command is not told the operator: it is looked up
    // from the user's code, as checked below.
    Ejecutar("INSERT INTO OPERARIO VALUES (7, 'ADMIN')");
    TModuloDatos::SetCodigoUsuarioActual("ADMIN");
    EXPECT_EQ(modulo->InsertarComando("Funcion", "MDFacturacion.EnviarTicketBAI", "Factura=1\r\nSerie=2",
                                      "MDFacturacion.EnviarTicketBAI_Async", "", "Auto", "QM1"),
              "1");
    // The word EstadoFinalizado among the parameters makes the command enter as Finalizado instead
    // of Encolado, and it stays in the stored text. Date and time are given as text here, whereas
    // the first command uses "" and "Auto".
    EXPECT_EQ(modulo->InsertarComando("Funcion", "ModuloDatos.EjecutarSentenciaSQL",
                                      "SQL=UPDATE X SET A = 'b'\nEstadoFinalizado", "Prueba", "15/03/2025",
                                      "30/12/1899 14:05:33", "QM1"),
              "2");
    const auto filas =
        modulo->FilasSentencia("SELECT Id, Parametros, Estado, CodigoOperario, CodigoUsuario, Fecha, Hora FROM "
                               "QMANAGER ORDER BY Id",
                               {});
    ASSERT_EQ(filas.size(), 2);
    // Line breaks between parameters are stored as "·", whether they came as CRLF or as a plain LF
    // like in the second command.
    EXPECT_EQ(filas[0][1].toString(), "Factura=1·Serie=2");
    EXPECT_EQ(filas[0][2].toString(), "Encolado");
    EXPECT_EQ(filas[0][3].toInt(), 7);
    EXPECT_EQ(filas[0][4].toString(), "ADMIN");
    EXPECT_EQ(filas[1][1].toString(), "SQL=UPDATE X SET A = 'b'·EstadoFinalizado");
    EXPECT_EQ(filas[1][2].toString(), "Finalizado");
    EXPECT_EQ(filas[1][5].toDateTime().date(), QDate(2025, 3, 15));
    // The time keeps 30/12/1899, day zero of the date type, so it must be compared as a full date
    // and time.
    EXPECT_EQ(filas[1][6].toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(14, 5, 33)));
    EXPECT_TRUE(Mensajes().Shown.isEmpty());

    // The accounting company of an invoice: this company's parameters, or
    // the other company's database.
    for (const QString& logica : {QStringLiteral("EMPRESA01"), TContextoDatos::DatabaseNameEmpresa(3)}) {
        // Both databases get the same table, with their own name written into the values, so that
        // the answer shows which of them was read.
        auto c = servidor.OpenDatabase(logica);
        ASSERT_TRUE(c->Exec("CREATE TABLE PARAGENE (IdRegistro " + Tipo(TColumnKind::SmallInt) + ", CIF " + Texto(30)
                            + ", RazonSocial " + Texto(40) + ")")
                        .Ok());
        ASSERT_TRUE(c->Exec("INSERT INTO PARAGENE VALUES (1, ?, ?)", {"CIF-" + logica, "Razón " + logica}).Ok());
    }
    Ejecutar("CREATE TABLE FACTURA (NumeroFactura " + Tipo(TColumnKind::Integer) + " NOT NULL, EmpresaContable "
             + Tipo(TColumnKind::SmallInt) + ")");
    // Invoice 10 has no accounting company (0) and invoice 12 names company 1, the one in use:
    // both take this company's data. Invoice 11 names company 3 and is answered from that
    // company's database.
    Ejecutar("INSERT INTO FACTURA VALUES (10, 0), (11, 3), (12, 1)");
    const QString otra = TContextoDatos::DatabaseNameEmpresa(3);
    EXPECT_EQ(modulo->GetDatosEmpresaContable(10), "CIF=CIF-EMPRESA01\r\nRazonSocial=Razón EMPRESA01");
    EXPECT_EQ(modulo->GetDatosEmpresaContable(11), "CIF=CIF-" + otra + "\r\nRazonSocial=Razón " + otra);
    EXPECT_EQ(modulo->GetDatosEmpresaContable(12), "CIF=CIF-EMPRESA01\r\nRazonSocial=Razón EMPRESA01");
}

TEST(ServiciosModuloDatos, GrabadorDeAudio)
{
    using fw::ui::TBotonMedia;
    fw::ui::TMediaPlayer reproductor;
    TModuloDatos::SetAudioRecorder(&reproductor, "PlayOnly");
    EXPECT_TRUE(reproductor.AutoEnable);
    EXPECT_EQ(reproductor.VisibleButtons(), (fw::ui::TBotonesMedia{TBotonMedia::Play, TBotonMedia::Pause}));

    // The same control is set up again for recording. Its automatic enabling goes off because from
    // here on the module decides which buttons can be pressed, and at the start there is nothing
    // to play or stop.
    TModuloDatos::SetAudioRecorder(&reproductor, "");
    EXPECT_FALSE(reproductor.AutoEnable);
    EXPECT_EQ(reproductor.VisibleButtons(),
              (fw::ui::TBotonesMedia{TBotonMedia::Play, TBotonMedia::Pause, TBotonMedia::Stop, TBotonMedia::Record}));
    EXPECT_EQ(reproductor.EnabledButtons(), fw::ui::TBotonesMedia{TBotonMedia::Record});

    // As the audio window drives it: record starts from a fresh template,
    // stop saves the recording under the caller's name. (No sound device
    // here: the control's own recording is left out.)
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    const QString audio = destino.filePath("Audio_ADMIN.wav");
    reproductor.OnClick = [&](TBotonMedia b, bool& porDefecto) {
        if (b == TBotonMedia::Record)
            TModuloDatos::StartAudioRecorder(&reproductor);
        else if (b == TBotonMedia::Stop)
            TModuloDatos::EndAudioRecorder(&reproductor, audio);
        // Tells the control not to carry out its own action after this handler, which would need a
        // sound device.
        porDefecto = false;
    };
    // click() calls the handler before returning, so the results can be checked straight away.
    reproductor.Boton(TBotonMedia::Record)->click();
    // The working file carries the user's code, so two users do not record over each other.
    const QString trabajo = TColaComandos::ArchivoTrabajoGrabacion();
    EXPECT_TRUE(trabajo.endsWith("RecordTemp_" + TModuloDatos::CodigoUsuarioActual() + ".wav"));
    EXPECT_EQ(reproductor.FileName, trabajo);
    EXPECT_TRUE(reproductor.Opened());
    EXPECT_EQ(reproductor.EnabledButtons(), fw::ui::TBotonesMedia{TBotonMedia::Stop});
    QFile plantilla(trabajo);
    ASSERT_TRUE(plantilla.open(QIODevice::ReadOnly));
    EXPECT_EQ(plantilla.readAll(), TColaComandos::PlantillaWAV());
    // Closed before Stop is pressed, because that step has to take the working file away and some
    // systems do not allow it while the file is open.
    plantilla.close();

    // Stopping leaves the recording under the caller's name and no working file behind. Nothing
    // was really recorded, so the saved bytes are still those of the template.
    reproductor.Boton(TBotonMedia::Stop)->click();
    EXPECT_FALSE(QFile::exists(trabajo));
    QFile guardado(audio);
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    EXPECT_EQ(guardado.readAll(), TColaComandos::PlantillaWAV());
    // With a recording available, playing and recording again are allowed; Stop goes off until the
    // next recording.
    EXPECT_EQ(reproductor.EnabledButtons(),
              (fw::ui::TBotonesMedia{TBotonMedia::Play, TBotonMedia::Pause, TBotonMedia::Record}));
}
