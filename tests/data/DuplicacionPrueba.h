/*
 * Gives each test the same small set of documents, operators and responsibility rows, all made in
 * SetUp. The base fixture goes first; then the configuration is pointed at the private folder, the
 * INI file is written there, and each table is created before its rows go in. The configuration
 * object and the record buffer of the data module are reached through global calls, so TearDown
 * resets both before handing over to the base fixture.
 */
#pragma once
// Shared by the tests of duplication, navigation and responsibility: the
// central data module on the test server with documents (PEDIDO and its
// lines LINPEDI), articles, operators and RESPDOC, and the application INI
// file in a private working folder.
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "tests/data/TablasPrueba.h"

#include <QFile>
#include <QTemporaryDir>

class DocumentosPrueba : public TablasPrueba {
protected:
    void SetUp() override
    {
        TablasPrueba::SetUp();
        // Returning early from the base SetUp does not stop this one, so the flag is checked
        // before anything is created.
        if (!preparado)
            return;
        ASSERT_TRUE(dir.isValid());
        ConfiguracionPrograma().SetDirectorioTrabajo(dir.path());
        ActivarResponsabilidad(true);
        using fw::db::TColumnKind;
        const QString texto = Tipo(TColumnKind::Text, 40);
        const QString entero = Tipo(TColumnKind::Integer);
        Ejecutar("CREATE TABLE PEDIDO (Serie " + Tipo(TColumnKind::Text, 4) + " NOT NULL, Numero " + entero
                 + " NOT NULL, Cliente " + texto + ", Fecha " + Tipo(TColumnKind::DateTime) + ", HoraInicio "
                 + Tipo(TColumnKind::DateTime) + ", CONSTRAINT PEDIDO_Clave1 PRIMARY KEY (Serie, Numero))");
        // No line of document A/3 may hold article Y: the copy of a line fails.
        Ejecutar("CREATE TABLE LINPEDI (Serie " + Tipo(TColumnKind::Text, 4) + " NOT NULL, Numero " + entero
                 + " NOT NULL, Linea " + entero + " NOT NULL, Articulo " + texto
                 + ", CONSTRAINT LINPEDI_Clave1 PRIMARY KEY (Serie, Numero, Linea), "
                   "CONSTRAINT LINPEDI_NoY CHECK (Numero <> 3 OR Articulo <> 'Y'))");
        Ejecutar("CREATE TABLE RESPDOC (NombreTabla " + Tipo(TColumnKind::Text, 30) + " NOT NULL, ClaveTabla "
                 + Tipo(TColumnKind::Text, 136) + " NOT NULL, RealizadoPor " + Tipo(TColumnKind::SmallInt)
                 + ", FechaRealizacion " + Tipo(TColumnKind::DateTime) + ", AprobadoPor " + Tipo(TColumnKind::SmallInt)
                 + ", FechaAprobacion " + Tipo(TColumnKind::DateTime) + ", RegistradoPor " + Tipo(TColumnKind::SmallInt)
                 + ", FechaRegistro " + Tipo(TColumnKind::DateTime)
                 + ", CONSTRAINT RESPDOC_Clave1 PRIMARY KEY (NombreTabla, ClaveTabla))");
        Ejecutar("CREATE TABLE OPERARIO (Codigo " + Tipo(TColumnKind::SmallInt) + " NOT NULL, Nombre " + texto
                 + ", CONSTRAINT OPERARIO_Clave1 PRIMARY KEY (Codigo))");
        // HoraInicio is a time of day: 09:30 is stored on 1899-12-30, the zero day of OLE dates.
        Ejecutar("INSERT INTO PEDIDO VALUES ('A', 1, 'CLI1', ?, ?)",
                 {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(9, 30))});
        Ejecutar("INSERT INTO LINPEDI VALUES ('A', 1, 1, 'X')");
        Ejecutar("INSERT INTO LINPEDI VALUES ('A', 1, 2, 'Y')");
        // Same Numero and Linea as a line of A/1 but another Serie: a search that left Serie out
        // would find this row too.
        Ejecutar("INSERT INTO LINPEDI VALUES ('B', 1, 1, 'Z')");
        Ejecutar("INSERT INTO OPERARIO VALUES (5, 'Ana'), (7, 'Luis')");
        // Codes 5 and 7 both exist in OPERARIO. The approval names an operator but has no date,
        // and the key joins Serie and Numero with a bar.
        Ejecutar("INSERT INTO RESPDOC VALUES ('PEDIDO', 'A|1', 5, ?, 7, NULL, 7, NULL)",
                 {QDateTime(QDate(2024, 3, 2), QTime(10, 0))});
        // The key of line A/1/2 ends in a bar, unlike the document key above.
        Ejecutar("INSERT INTO RESPDOC VALUES ('LINPEDI', 'A|1|2|', 7, NULL, NULL, NULL, NULL, NULL)");
    }
    void TearDown() override
    {
        TModuloDatos::BufferRegistro().clear();
        ConfiguracionPrograma().Restablecer();
        TablasPrueba::TearDown();
    }
    // Can be called again within a test: Truncate replaces the whole file, leaving one section
    // with SI or NO.
    void ActivarResponsabilidad(bool Activa)
    {
        QFile f(dir.filePath("RAVAVU.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(
            QString("[Configuración]\r\nResponsabilidadDocumentalActivada=%1\r\n").arg(Activa ? "SI" : "NO").toUtf8());
    }

    QTemporaryDir dir;
};
