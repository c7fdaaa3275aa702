/*
 * Builds a packing-list case on top of the carrier set-up: first the EDI tables, then the
 * customer's label options, articles, package types and note lines that the labels draw on. A test
 * adds rows with Empaque, opens the window with AbrirEmpaque, and compares what FilasN and
 * Contador read back from the database.
 */
#pragma once
// The packing-list tests inside the running program: the carrier company
// with the EDI tables and label counter, two articles, a package and a
// container type, note 1234 with two lines and note 1235 without lines, and
// helpers that write packing rows and read what the labels gave.
#include "tests/shipping/ProgramaEnviosFixture.h"

#include "data/ValoresInicialesProgramas.h"
#include "edi/module/TMDOdette.h"
#include "shipping/packing/TfFACTEMPA.h"

#include <QMdiArea>
#include <QMdiSubWindow>

class EmpaqueTest : public ProgramaEnviosTest {
protected:
    void SetUp() override
    {
        ProgramaEnviosTest::SetUp();
        // A skip in the base set-up ends only that function, so it is checked again here before
        // any SQL runs.
        if (IsSkipped())
            return;
        // Has to come before the UPDATE of PARAODET, which changes row 1 but would not create it.
        TMDOdette::PrepararTablasEDI();
        Sql("UPDATE PARAODET SET ContadorEtiquetas = 1, DireccionProveedor = 'Fornwix S.A.' WHERE IdRegistro = 1");
        Sql("UPDATE CLIENTE SET TipoEtiquetaContenedor = 'Odette', TipoEtiquetaEnvase = 'Odette', "
            "TipoEtiquetaArticulo = 'Odette', OpcPeso = 'Neto', OpcNumeroLote = 'Con Simbolo VSP' WHERE Codigo = 70");
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion, MasaNeta, ConEtiquetaArticulo, UnidadMedida, "
            "CalidadConcertada) VALUES ('A1', 'Arandela', 2, 'SI', 'PCE', 'VSP')");
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion, MasaNeta, ConEtiquetaArticulo, UnidadMedida) VALUES "
            "('B1', 'Brida', 1, 'NO', 'PCE')");
        Sql("INSERT INTO ENVASE (Codigo, Descripcion, Peso, Medidas, NumeroEtiquetas) VALUES "
            "('CAJA', 'Caja', 0.5, '300x200x100', 1)");
        Sql("INSERT INTO ENVASE (Codigo, Descripcion, Peso, Medidas, NumeroEtiquetas) VALUES "
            "('PALE', 'Palé', 20, '1200x800x150', 2)");
        LineaAlbaran(1234, 1, "A1", 10);
        LineaAlbaran(1234, 2, "B1", 4);
        Albaran(1235, 5);
    }
    void TearDown() override
    {
        // AbrirEmpaque leaves a note number in these values; cleared here, it cannot reach a
        // window of a later test.
        for (const char* clase : {"TfFACTEMPA", "TfODETLETI", "TfFACTLETQ"})
            ValoresInicialesPrograma(QLatin1String(clase)).clear();
        CerrarArea({"TfFACTEMPA", "TfODETLETI", "TfFACTLETQ"});
        ProgramaEnviosTest::TearDown();
    }
    void LineaAlbaran(int Numero, int Linea, const char* Articulo, double Cantidad)
    {
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, NumeroLote) "
            "VALUES (?, ?, ?, ?, ?, 'L7')",
            {Numero, Linea, QLatin1String(Articulo), QStringLiteral("Línea %1").arg(Linea), Cantidad});
    }
    struct TFila {
        int Linea, LineaAlbaran, Contenedor, Envase;
        double Cantidad, PesoNeto, PesoBrutoConEnvase, PesoBrutoConContenedor;
        int EtiqContenedor, EtiqEnvase, EtiqArticulo;
    };
    void Empaque(const TFila& F, int Numero = 1234)
    {
        // Size text and container weight follow the container number, so that containers can be
        // told apart: container 2 gets M2 and 22.
        Sql("INSERT INTO LPACKING (NumeroAlbaran, Linea, LineaAlbaran, NumeroEnvaseContenedor, NumeroEnvase, "
            "CodigoEnvaseContenedor, CodigoEnvase, Cantidad, PesoNeto, PesoBrutoConEnvase, PesoBrutoConContenedor, "
            "CantidadEtiqContenedor, CantidadEtiqEnvase, CantidadEtiqArticulo, MedidasEnvaseContenedor, "
            "PesoEnvaseContenedor) VALUES (?, ?, ?, ?, ?, 'PALE', 'CAJA', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Numero, F.Linea, F.LineaAlbaran, F.Contenedor, F.Envase, F.Cantidad, F.PesoNeto, F.PesoBrutoConEnvase,
             F.PesoBrutoConContenedor, F.EtiqContenedor, F.EtiqEnvase, F.EtiqArticulo,
             QStringLiteral("M%1").arg(F.Contenedor), 20 + F.Contenedor});
    }
    TfFACTEMPA* AbrirEmpaque(int Numero = 0)
    {
        // The note number must be in place before the window opens; 0 leaves the values as they
        // are.
        if (Numero != 0)
            ValoresInicialesPrograma(QStringLiteral("TfFACTEMPA")) = {QString::number(Numero)};
        return Abrir<TfFACTEMPA>("TfFACTEMPA", "fFACTEMPA");
    }
    // The open window of that class in the area (nullptr: none).
    template <class T> T* Abierto() const
    {
        for (QMdiSubWindow* s : area->subWindowList())
            if (auto* w = qobject_cast<T*>(s->widget()))
                return w;
        return nullptr;
    }
    // The rows of a query, columns joined by "|", rows by LF, NULL as "";
    // the columns marked 'N' in Tipos as numbers ("7.5", "0").
    QString FilasN(const QString& Sentencia, const char* Tipos, const QVariantList& Valores = {})
    {
        // One letter per column: "TTNNN" reads five, so the string must be as long as the query's
        // column list.
        const int columnas = int(qstrlen(Tipos));
        QStringList filas;
        C().ReadRows(Sentencia, Valores, columnas, [&](const QVariant* v) {
            QStringList c;
            for (int i = 0; i < columnas; ++i)
                c << (v[i].isNull() ? QString()
                      : Tipos[i] == 'N' ? QString::number(v[i].toDouble())
                                        : v[i].toString());
            filas << c.join(u'|');
        });
        return filas.join(u'\n');
    }
    // The next number to be given: it starts at 1 and reads "8" after seven labels.
    QString Contador() { return Valor("SELECT ContadorEtiquetas FROM PARAODET WHERE IdRegistro = 1").toString(); }
};
